/*
 * Works out one answer from three inputs: an explicit request wins, then a switch that can ignore
 * the system, then the system's setting, cached after its first read. Each change takes the answer
 * before and after, and listeners run only if it differs, so a system change hidden by a request
 * stays silent.
 */
#include "platform/device/MotionPreference.hpp"

#include <map>
#include <memory>
#include <optional>

namespace pf {
namespace {
struct State {
    bool requested = false;
    bool follow = true;
    std::optional<bool> system;  // read on first need
    std::uint64_t nextId = 1;
    std::map<std::uint64_t, std::function<void()>> listeners;
};
State& state() {
    static auto* s = new State;
    return *s;
}
}  // namespace

bool MotionPreference::reducedMotion() {
    State& s = state();
    if (s.requested) return true;
    if (!s.follow) return false;
    if (!s.system) s.system = readSystem();
    return *s.system;
}

Subscription MotionPreference::onChange(std::function<void()> listener) {
    const std::uint64_t id = state().nextId++;
    state().listeners.emplace(id, std::move(listener));
    return Subscription([id] { state().listeners.erase(id); });
}

void MotionPreference::request(bool reduced) {
    // Taken before the state changes, since the comparison needs the old answer.
    const bool before = reducedMotion();
    state().requested = reduced;
    notifyIfChanged(before);
}

void MotionPreference::followSystem(bool follow) {
    const bool before = reducedMotion();
    state().follow = follow;
    // Read afresh when it counts again.
    if (follow) state().system.reset();
    notifyIfChanged(before);
}

void MotionPreference::refresh() {
    if (state().follow) systemChanged(readSystem());
}

void MotionPreference::systemChanged(bool reduced) {
    const bool before = reducedMotion();
    state().system = reduced;
    notifyIfChanged(before);
}

void MotionPreference::notifyIfChanged(bool before) {
    if (reducedMotion() == before) return;
    // A copy: a listener may subscribe or unsubscribe others while this runs.
    const auto listeners = state().listeners;
    for (const auto& [id, listener] : listeners) {
        // Skips a listener that an earlier one has just unsubscribed; one added during the run
        // waits for the next change.
        if (state().listeners.count(id)) listener();
    }
}

}  // namespace pf
