// Listener tables keyed by event type. Dispatch tolerates listeners that are added or
// removed while it runs: removals take effect at once, additions from the next dispatch.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/events/Event.hpp"
#include "platform/events/Subscription.hpp"

namespace pf {

class EventDispatcher {
public:
    using Listener = std::function<void(Event&)>;

    EventDispatcher();
    virtual ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    [[nodiscard]] Subscription addEventListener(const std::string& type, Listener listener);
    bool hasEventListener(const std::string& type) const;
    // Drops every listener of the type, or all listeners when type is empty.
    void removeEventListeners(const std::string& type = {});

    // Runs the listeners of this object (and, for display objects, of its ancestors
    // when the event bubbles).
    virtual void dispatchEvent(Event& event);
    void dispatchEventWith(const std::string& type, bool bubbles = false);

protected:
    // Runs this object's own listeners for the event, as its current target.
    void invokeListeners(Event& event);
    static void setTarget(Event& event, EventDispatcher* target) { event._target = target; }

private:
    struct Entry {
        std::uint64_t id;
        std::string type;
        Listener fn;
        bool removed = false;
    };
    struct Table {
        std::vector<std::shared_ptr<Entry>> entries;
        int dispatchDepth = 0;
        std::uint64_t nextId = 1;
        void remove(std::uint64_t id);
        void compact();
    };
    std::shared_ptr<Table> _table;
};

}  // namespace pf
