// The device's own clock for work that must go on while the app is in the background: the
// device loop advances it every turn, whether or not the display engine runs (the engine's
// clock stops with it on deactivate). Headless it runs on the virtual clock like the rest.
// Ticks run on the main thread; a ticker may add or remove tickers, itself included.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/events/Subscription.hpp"

namespace pf {

class Timers {
public:
    using Tick = std::function<void(double seconds)>;

    static Timers& instance();

    // Runs `tick` with the elapsed seconds on every turn of the device loop, until the
    // returned handle goes.
    Subscription every(Tick tick);
    // Main thread: advances every ticker by `seconds` (the device loop does this each turn;
    // tests without a device call it themselves).
    void advance(double seconds);
    std::size_t size() const;

private:
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<Tick> tick;
    };
    std::vector<Entry> _entries;
    std::uint64_t _nextId = 0;
};

}  // namespace pf
