/*
 * Keeps listeners in a shared table and runs those whose type matches an event, in the order they
 * were added. While a dispatch runs, removal only marks an entry; the marked ones leave the vector
 * when the outermost dispatch ends, so the loop's indexes stay valid. Subscriptions hold the table
 * weakly, so one that outlives it does nothing.
 */
#include "platform/events/EventDispatcher.hpp"

#include <algorithm>

namespace pf {

EventDispatcher::EventDispatcher() : _table(std::make_shared<Table>()) {}
EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::Table::remove(std::uint64_t id) {
    for (auto& e : entries) {
        if (e->id == id) e->removed = true;
    }
    if (dispatchDepth == 0) compact();
}

void EventDispatcher::Table::compact() {
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const std::shared_ptr<Entry>& e) { return e->removed; }),
                  entries.end());
}

Subscription EventDispatcher::addEventListener(const std::string& type, Listener listener) {
    auto& t = *_table;
    const auto id = t.nextId++;
    t.entries.push_back(std::make_shared<Entry>(Entry{id, type, std::move(listener)}));
    std::weak_ptr<Table> weak = _table;
    return Subscription([weak, id] {
        if (auto table = weak.lock()) table->remove(id);
    });
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    return std::any_of(_table->entries.begin(), _table->entries.end(),
                       [&](const auto& e) { return !e->removed && e->type == type; });
}

void EventDispatcher::removeEventListeners(const std::string& type) {
    for (auto& e : _table->entries) {
        if (type.empty() || e->type == type) e->removed = true;
    }
    if (_table->dispatchDepth == 0) _table->compact();
}

void EventDispatcher::dispatchEvent(Event& event) {
    event._target = this;
    invokeListeners(event);
}

void EventDispatcher::dispatchEventWith(const std::string& type, bool bubbles) {
    Event e(type, bubbles);
    dispatchEvent(e);
}

void EventDispatcher::invokeListeners(Event& event) {
    // Keep the table alive even if a listener destroys this dispatcher.
    auto table = _table;
    event._currentTarget = this;
    // The depth goes back down even when a listener throws (programming errors propagate).
    struct Depth {
        Table& t;
        explicit Depth(Table& table) : t(table) { ++t.dispatchDepth; }
        ~Depth() {
            // A dispatch nested in a listener takes the depth from 1 to 2 and back to 1, and
            // compacts nothing, as the outer loop still indexes the entries.
            if (--t.dispatchDepth == 0) t.compact();
        }
    } depth(*table);
    // Listeners added from here on land at n or beyond, out of this loop's reach, though a nested
    // dispatch takes its own count and runs them.
    const std::size_t n = table->entries.size();
    for (std::size_t i = 0; i < n && i < table->entries.size(); ++i) {
        // A copy of the pointer: a listener that adds another may make the vector reallocate.
        auto entry = table->entries[i];
        if (entry->removed || entry->type != event.type()) continue;
        entry->fn(event);
    }
}

}  // namespace pf
