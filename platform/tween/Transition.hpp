// Easing curves of the tweens: pure functions from linear progress to eased progress.
#pragma once

namespace pf {

enum class Transition {
    Linear,
    EaseOut,         // quadratic ease-out, the default of every tween
    EaseOutElastic,  // overshoots and swings back, settling on the end value
};

// Maps progress t in [0, 1] to eased progress; t outside is clamped, and the result is exact
// at t = 0 and t = 1. amplitude and period serve EaseOutElastic only: period is a fraction
// of the duration (0 or less takes 0.3), and an amplitude below 1 is taken as 1.
double ease(Transition tr, double t, double amplitude = 1.0, double period = 0.3);

}  // namespace pf
