/*
 * Hides the new screen and posts the close event, waits on a delayed call, then exchanges the
 * screens, posts the open event and completes. Without parameters or a dispatch function the posts
 * do nothing, but the delay and the swap still run.
 */
#include "app/modules/screenmanager/transitions/CircleScreenTransition.hpp"

#include "app/screens/circletransition/controller/event/CircleTransitionEvent.hpp"

CircleScreenTransition::CircleScreenTransition(std::shared_ptr<ScreenBase> oldScreen,
                                               std::shared_ptr<ScreenBase> newScreen, double time,
                                               Completion onComplete, const std::any& parameters)
    : TweenedScreenTransition(std::move(oldScreen), std::move(newScreen), time,
                              std::move(onComplete)) {
    // The pointer form of any_cast gives null for an empty or differently typed value instead of
    // throwing, and _params then stays unset.
    if (const auto* p = std::any_cast<CircleTransitionParams>(&parameters)) _params = *p;
}

void CircleScreenTransition::begin() {
    // The new screen waits transparent while the overlay closes over the old one.
    if (_new) _new->setAlpha(0);
    post(CircleTransitionEvent::CLOSE);
    after(_params ? _params->time : _time, [this] { swap(); });
}

void CircleScreenTransition::swap() {
    exitOld();
    if (_new) _new->setAlpha(1);
    enterNew();
    post(CircleTransitionEvent::OPEN);
    complete();
}

void CircleScreenTransition::post(const std::string& type) const {
    if (!_params || !_params->dispatch) return;
    CircleTransitionEvent e(type, _params->x, _params->y);
    _params->dispatch(e);
}
