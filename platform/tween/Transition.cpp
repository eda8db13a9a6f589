/*
 * Turns linear progress into eased progress: ease settles both ends itself and hands only what
 * lies strictly between them to the chosen curve, keeping no state.
 */
#include "platform/tween/Transition.hpp"

#include <cmath>
#include <numbers>

namespace pf {

namespace {

double easeOutElastic(double t, double amplitude, double period) {
    constexpr double twoPi = 2.0 * std::numbers::pi;
    const double p = period > 0.0 ? period : 0.3;
    double a = amplitude;
    // The shift s brings the sine term to -1 at t = 0, so the curve starts from 0: with a = 1, s =
    // p / 4 gives sin(-pi / 2) = -1.
    double s = 0.0;
    if (a < 1.0) {
        a = 1.0;
        s = p / 4.0;
    } else {
        s = p / twoPi * std::asin(1.0 / a);
    }
    return a * std::pow(2.0, -10.0 * t) * std::sin((t - s) * twoPi / p) + 1.0;
}

}  // namespace

double ease(Transition tr, double t, double amplitude, double period) {
    // The ends are answered exactly, whatever rounding the curves do in between.
    if (!(t > 0.0)) return 0.0;
    if (t >= 1.0) return 1.0;
    switch (tr) {
        case Transition::Linear:
            return t;
        case Transition::EaseOut:
            return t * (2.0 - t);
        case Transition::EaseOutElastic:
            return easeOutElastic(t, amplitude, period);
    }
    return t;
}

}  // namespace pf
