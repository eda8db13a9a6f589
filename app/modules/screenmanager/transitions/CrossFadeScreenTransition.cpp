/*
 * Runs two alpha tweens of equal length side by side; without a new screen it finishes at once.
 */
#include "app/modules/screenmanager/transitions/CrossFadeScreenTransition.hpp"

#include "platform/display/Props.hpp"

void CrossFadeScreenTransition::begin() {
    if (!_new) {
        finish();
        return;
    }
    _new->setAlpha(0);
    if (_old) tweenThen(pf::props::alpha(_old), 0, _time, [this] { exitOld(); });
    tweenThen(pf::props::alpha(_new), 1, _time, [this] { finish(); });
}
