// Tweenable properties of display objects, keyed by (object, name) so that a new tween of a
// property replaces the running one. The setters hold the object weakly.
#pragma once

#include <memory>

#include "platform/display/DisplayObject.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/tween/Property.hpp"

namespace pf::props {

namespace detail {
template <class T, class Get, class Set>
Property make(const std::shared_ptr<T>& o, const char* name, Get get, Set set) {
    std::weak_ptr<T> w = o;
    return Property{o.get(), name,
                    [w, get] {
                        auto s = w.lock();
                        return s ? static_cast<double>(get(*s)) : 0.0;
                    },
                    [w, set](double v) {
                        if (auto s = w.lock()) set(*s, v);
                    }};
}
}  // namespace detail

template <class T>
Property alpha(const std::shared_ptr<T>& o) {
    return detail::make(
        o, "alpha", [](T& d) { return d.alpha(); },
        [](T& d, double v) { d.setAlpha(static_cast<float>(v)); });
}
template <class T>
Property x(const std::shared_ptr<T>& o) {
    return detail::make(
        o, "x", [](T& d) { return d.x(); }, [](T& d, double v) { d.setX(static_cast<float>(v)); });
}
template <class T>
Property y(const std::shared_ptr<T>& o) {
    return detail::make(
        o, "y", [](T& d) { return d.y(); }, [](T& d, double v) { d.setY(static_cast<float>(v)); });
}
template <class T>
Property scaleX(const std::shared_ptr<T>& o) {
    return detail::make(
        o, "scaleX", [](T& d) { return d.scaleX(); },
        [](T& d, double v) { d.setScaleX(static_cast<float>(v)); });
}
template <class T>
Property scaleY(const std::shared_ptr<T>& o) {
    return detail::make(
        o, "scaleY", [](T& d) { return d.scaleY(); },
        [](T& d, double v) { d.setScaleY(static_cast<float>(v)); });
}
template <class T>
Property rotation(const std::shared_ptr<T>& o) {
    return detail::make(
        o, "rotation", [](T& d) { return d.rotation(); },
        [](T& d, double v) { d.setRotation(static_cast<float>(v)); });
}
// The frame shown is the tweened value cut toward zero to a whole frame.
inline Property currentFrame(const std::shared_ptr<MovieClip>& o) {
    return detail::make(
        o, "currentFrame", [](MovieClip& d) { return d.currentFrame(); },
        [](MovieClip& d, double v) { d.setCurrentFrame(static_cast<int>(v)); });
}

}  // namespace pf::props
