/*
 * Tweens y of both screens together: the new one from the viewport's height to 0, the old one to
 * minus its own height.
 */
#include "app/modules/screenmanager/transitions/SlideUpScreenTransition.hpp"

#include "platform/display/Props.hpp"

void SlideUpScreenTransition::begin() {
    if (!_new) {
        finish();
        return;
    }
    _new->setY(viewPort().height);
    if (_old) tweenThen(pf::props::y(_old), -_old->height(), _time, [this] { exitOld(); });
    tweenThen(pf::props::y(_new), 0, _time, [this] { finish(); });
}
