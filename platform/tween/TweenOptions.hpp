// How a tween runs: its curve, start delay, repeats and callbacks.
#pragma once

#include <functional>

#include "platform/tween/Transition.hpp"

namespace pf {

struct TweenOptions {
    Transition transition = Transition::EaseOut;
    double amplitude = 1.0, period = 0.3;  // elastic only
    double delay = 0.0;                    // seconds before the tween starts running
    int repeatCount = 1;                   // runs in all; 0 = forever
    bool reverse = false;                  // every other run goes back (endless swings)
    double repeatDelay = 0.0;              // seconds between two runs
    // For changes slow on screen (a colour fading over a second): the tween asks for a frame
    // only this often, so a loop that has nothing else to do draws it at that pace. It still
    // takes its exact value in every frame that is drawn. 0: every frame.
    double frameInterval = 0.0;
    // onStart: once, when the tween starts running; onRepeat: after each run but the last;
    // onComplete: once, after the last run (never for a cancelled or replaced tween).
    // (Each with an initialiser, so designated initialisers that skip some stay warning-free.)
    std::function<void()> onStart{}, onUpdate{}, onRepeat{}, onComplete{};
};

}  // namespace pf
