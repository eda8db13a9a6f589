// One-finger touches: a touch begins on the object under the finger, which keeps receiving
// its moves and its end; the event bubbles up from that object.
#pragma once

#include <functional>

#include "platform/display/DisplayObject.hpp"

namespace pf {

enum class TouchPhase { Began, Moved, Ended };

struct Touch {
    TouchPhase phase = TouchPhase::Began;
    float globalX = 0, globalY = 0;  // canvas units
    DisplayObject* target = nullptr;
};

class TouchEvent : public Event {
public:
    explicit TouchEvent(const Touch& touch) : Event(DisplayEvents::TOUCH, true), _touch(touch) {}
    const Touch& touch() const { return _touch; }
    TouchPhase phase() const { return _touch.phase; }
    // The touch's position in the local space of an object.
    Point locationIn(const DisplayObject& object) const {
        return object.globalToLocal({_touch.globalX, _touch.globalY});
    }
    // The touch ended with the finger lifted where the object takes touches (its bounds, or
    // its hit area).
    bool endedInside(const DisplayObject& object) const {
        if (_touch.phase != TouchPhase::Ended) return false;
        return object.takesTouchAt({_touch.globalX, _touch.globalY});
    }

private:
    Touch _touch;
};

class ResizeEvent : public Event {
public:
    ResizeEvent(int width, int height) : Event(DisplayEvents::RESIZE), _w(width), _h(height) {}
    int width() const { return _w; }
    int height() const { return _h; }

private:
    int _w, _h;
};

// Calls fn whenever a touch that began on the object (or a part of it) ends inside it. The
// listener lives as long as the handle.
[[nodiscard]] inline Subscription onTap(DisplayObject& object, std::function<void()> fn) {
    DisplayObject* self = &object;
    return object.addEventListener(DisplayEvents::TOUCH, [self, fn = std::move(fn)](Event& e) {
        if (const auto* te = e.as<TouchEvent>(); te && te->endedInside(*self)) fn();
    });
}

}  // namespace pf
