/*
 * Tweens y of both screens together: the new one starts its own height above 0 and ends at 0.
 */
#include "app/modules/screenmanager/transitions/SlideDownScreenTransition.hpp"

#include "platform/display/Props.hpp"

void SlideDownScreenTransition::begin() {
    if (!_new) {
        finish();
        return;
    }
    _new->setY(-_new->height());
    if (_old) tweenThen(pf::props::y(_old), viewPort().height, _time, [this] { exitOld(); });
    tweenThen(pf::props::y(_new), 0, _time, [this] { finish(); });
}
