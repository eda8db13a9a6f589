/*
 * Gives the animated kinds their clock and a shared ending. Tweens and delayed calls go to the
 * current engine's juggler with this object as owner, and each follow-up is wrapped so that it
 * runs only while the kind still exists.
 */
#include "app/modules/screenmanager/transitions/TweenedScreenTransition.hpp"

#include <stdexcept>

#include "platform/display/DisplayEngine.hpp"
#include "platform/tween/Owner.hpp"

namespace {
pf::DisplayEngine& engine() {
    auto* engine = pf::DisplayEngine::current();
    if (!engine)
        throw std::logic_error("ScreenTransition: there is no display engine to animate on");
    return *engine;
}
}  // namespace

pf::Juggler& TweenedScreenTransition::juggler() {
    return engine().juggler();
}

pf::Rect TweenedScreenTransition::viewPort() {
    return engine().viewPort();
}

// The weak reference keeps a pending tween from holding an abandoned kind alive; once the kind is
// gone, the follow-up is skipped. The kind must already be owned by a shared_ptr, or the reference
// is empty and the follow-up never runs.
std::function<void()> TweenedScreenTransition::guarded(std::function<void()> then) {
    std::weak_ptr<ScreenTransitionKind> weak = weak_from_this();
    return [weak, then = std::move(then)] {
        // Held for the whole follow-up: its completion may drop the last other reference.
        if (auto keep = weak.lock()) then();
    };
}

void TweenedScreenTransition::tweenThen(pf::Property prop, double to, double seconds,
                                        std::function<void()> then, pf::Transition easing) {
    pf::TweenOptions opts;
    opts.transition = easing;
    opts.onComplete = guarded(std::move(then));
    juggler().tween(pf::owner(this), std::move(prop), to, seconds, std::move(opts));
}

void TweenedScreenTransition::after(double seconds, std::function<void()> then) {
    juggler().delayedCall(pf::owner(this), seconds, guarded(std::move(then)));
}

void TweenedScreenTransition::finish() {
    // exitOld empties _old, so a kind that has already let the old screen go does not tell it
    // twice.
    exitOld();
    enterNew();
    complete();
}
