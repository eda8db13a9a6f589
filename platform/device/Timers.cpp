#include "platform/device/Timers.hpp"

#include <algorithm>

namespace pf {

Timers& Timers::instance() {
    // Never destroyed: handles held by other singletons may go during static destruction.
    static auto* timers = new Timers();
    return *timers;
}

Subscription Timers::every(Tick tick) {
    const std::uint64_t id = ++_nextId;
    _entries.push_back({id, std::make_shared<Tick>(std::move(tick))});
    return Subscription(
        [this, id] { std::erase_if(_entries, [id](const Entry& e) { return e.id == id; }); });
}

void Timers::advance(double seconds) {
    // A copy: tickers added meanwhile wait for the next turn, removed ones are skipped.
    const std::vector<Entry> now = _entries;
    for (const Entry& entry : now) {
        const bool alive = std::any_of(_entries.begin(), _entries.end(),
                                       [&](const Entry& e) { return e.id == entry.id; });
        if (alive) (*entry.tick)(seconds);
    }
}

std::size_t Timers::size() const {
    return _entries.size();
}

}  // namespace pf
