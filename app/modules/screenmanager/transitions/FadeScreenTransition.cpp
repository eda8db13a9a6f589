/*
 * Chains two alpha tweens: the fade-in starts from the fade-out's follow-up, after the old screen
 * has been told it left.
 */
#include "app/modules/screenmanager/transitions/FadeScreenTransition.hpp"

#include "platform/display/Props.hpp"

void FadeScreenTransition::begin() {
    if (!_new) {
        finish();
        return;
    }
    _new->setAlpha(0);
    // A time of 1 gives each fade 0.5.
    const double half = _time / 2;
    auto fadeIn = [this, half] {
        tweenThen(pf::props::alpha(_new), 1, half, [this] { finish(); });
    };
    if (!_old) {
        fadeIn();
        return;
    }
    tweenThen(pf::props::alpha(_old), 0, half, [this, fadeIn] {
        exitOld();
        fadeIn();
    });
}
