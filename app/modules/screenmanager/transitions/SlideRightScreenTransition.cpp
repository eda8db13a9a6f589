/*
 * Tweens x of both screens together: the new one from minus its own width to 0, the old one to the
 * viewport's width.
 */
#include "app/modules/screenmanager/transitions/SlideRightScreenTransition.hpp"

#include "platform/display/Props.hpp"

void SlideRightScreenTransition::begin() {
    if (!_new) {
        finish();
        return;
    }
    _new->setX(-_new->width());
    if (_old) tweenThen(pf::props::x(_old), viewPort().width, _time, [this] { exitOld(); });
    tweenThen(pf::props::x(_new), 0, _time, [this] { finish(); });
}
