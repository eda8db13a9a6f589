// Base of the kinds that animate on the frame clock: tweens and delayed calls owned by the
// kind, whose follow-ups run with the kind kept alive (completing may release it).
#pragma once

#include <functional>

#include "app/modules/screenmanager/transitions/ScreenTransitionKind.hpp"
#include "platform/display/Geometry.hpp"
#include "platform/tween/Juggler.hpp"

class TweenedScreenTransition : public ScreenTransitionKind {
public:
    using ScreenTransitionKind::ScreenTransitionKind;

protected:
    // The display engine's frame clock; a transition without an engine is a programming error.
    static pf::Juggler& juggler();
    // The rectangle of the device screen that the canvas is drawn into, in device pixels.
    static pf::Rect viewPort();
    // Tweens prop to `to` over `seconds` with the easing (the default one unless given), then
    // runs `then`.
    void tweenThen(pf::Property prop, double to, double seconds, std::function<void()> then,
                   pf::Transition easing = pf::TweenOptions{}.transition);
    // Runs `then` after `seconds`.
    void after(double seconds, std::function<void()> then);
    // The end common to every kind: the old screen exits (unless it has already), the new
    // one enters, then the completion.
    void finish();

private:
    std::function<void()> guarded(std::function<void()> then);
};
