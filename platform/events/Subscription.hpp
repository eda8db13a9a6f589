// A listener registration that unsubscribes when destroyed. Owners keep their handles,
// so their listeners go when they go.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace pf {

class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : _cancel(std::move(cancel)) {}
    ~Subscription() { reset(); }

    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept : _cancel(std::exchange(other._cancel, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            _cancel = std::exchange(other._cancel, nullptr);
        }
        return *this;
    }

    // Unsubscribes now; safe to call more than once.
    void reset() {
        if (auto cancel = std::exchange(_cancel, nullptr)) cancel();
    }
    // Keeps the listener for the dispatcher's whole life.
    void release() { _cancel = nullptr; }
    bool active() const { return static_cast<bool>(_cancel); }

private:
    std::function<void()> _cancel;
};

}  // namespace pf
