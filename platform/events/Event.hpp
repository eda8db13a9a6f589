// Events: a type text plus whatever a subclass carries. Dispatched by EventDispatcher
// and, on display objects, bubbled up the display tree.
#pragma once

#include <memory>
#include <string>
#include <utility>

namespace pf {

class EventDispatcher;

class Event {
public:
    explicit Event(std::string type, bool bubbles = false)
        : _type(std::move(type)), _bubbles(bubbles) {}
    virtual ~Event() = default;
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;

    const std::string& type() const { return _type; }
    bool bubbles() const { return _bubbles; }

    // The object the event was dispatched on, and the one whose listeners run now.
    EventDispatcher* target() const { return _target; }
    EventDispatcher* currentTarget() const { return _currentTarget; }

    void stopPropagation() { _stopped = true; }
    bool propagationStopped() const { return _stopped; }

    // Typed view of a subclass event; nullptr when the event is of another class.
    template <class T>
    const T* as() const {
        return dynamic_cast<const T*>(this);
    }
    template <class T>
    T* as() {
        return dynamic_cast<T*>(this);
    }

private:
    friend class EventDispatcher;
    std::string _type;
    bool _bubbles = false;
    bool _stopped = false;
    EventDispatcher* _target = nullptr;
    EventDispatcher* _currentTarget = nullptr;
};

using EventPtr = std::shared_ptr<Event>;

}  // namespace pf
