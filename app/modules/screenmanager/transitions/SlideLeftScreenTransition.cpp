/*
 * Tweens x of both screens together: the new one from the viewport's width to 0, the old one to
 * minus its own width.
 */
#include "app/modules/screenmanager/transitions/SlideLeftScreenTransition.hpp"

#include "platform/display/Props.hpp"

void SlideLeftScreenTransition::begin() {
    if (!_new) {
        finish();
        return;
    }
    _new->setX(viewPort().width);
    if (_old) tweenThen(pf::props::x(_old), -_old->width(), _time, [this] { exitOld(); });
    tweenThen(pf::props::x(_new), 0, _time, [this] { finish(); });
}
