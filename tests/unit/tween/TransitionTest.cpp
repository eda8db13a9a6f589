/*
 * Checks the easing curves of ease() against a table of expected values. Each EaseCase row becomes
 * one run of MapsProgress, which hands the row's fields to ease() and compares the result.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/tween/Transition.hpp"

namespace pf {
namespace {

struct EaseCase {
    Transition tr;
    double t;
    double expected;
    // A row may stop after expected; a fourth value sets the amplitude and leaves the period at
    // 0.3.
    double amplitude = 1.0;
    double period = 0.3;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EaseCase; without it a failing row prints as raw bytes.
void PrintTo(const EaseCase& c, std::ostream* os) {
    // Indexed by the enum's integer value, so the order must follow Transition's, and a row with a
    // further enumerator needs its name here.
    static const char* const names[] = {"Linear", "EaseOut", "EaseOutElastic"};
    *os << names[static_cast<int>(c.tr)] << " t=" << c.t << " amplitude=" << c.amplitude
        << " period=" << c.period;
}

class EaseTable : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTable, MapsProgress) {
    const EaseCase& c = GetParam();
    const double v = ease(c.tr, c.t, c.amplitude, c.period);
    // Rows outside the range, such as t = -0.5 or 2.0, take the exact branch too.
    if (c.t <= 0.0 || c.t >= 1.0) {
        EXPECT_EQ(v, c.expected);  // the ends are exact, not merely close
    } else {
        // Sines and fractional powers round, so inner points get a tolerance.
        EXPECT_NEAR(v, c.expected, 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Curves, EaseTable,
    ::testing::Values(
        EaseCase{Transition::Linear, 0.0, 0.0}, EaseCase{Transition::Linear, 0.5, 0.5},
        EaseCase{Transition::Linear, 1.0, 1.0}, EaseCase{Transition::EaseOut, 0.0, 0.0},
        EaseCase{Transition::EaseOut, 0.5, 0.75}, EaseCase{Transition::EaseOut, 1.0, 1.0},
        EaseCase{Transition::EaseOutElastic, 0.0, 0.0},
        // 1 + 2^-5 * sin(5π/6)
        EaseCase{Transition::EaseOutElastic, 0.5, 1.015625},
        EaseCase{Transition::EaseOutElastic, 1.0, 1.0},
        // the first crest, at t = period / 2: 1 + 2^-1.5
        EaseCase{Transition::EaseOutElastic, 0.15, 1.0 + 0.35355339059327373},
        // amplitude 2: s = period / 12, so 1 + 2 * 2^-5 * sin(7π/6)
        EaseCase{Transition::EaseOutElastic, 0.5, 0.96875, 2.0},
        EaseCase{Transition::EaseOutElastic, 1.0, 1.0, 2.0},
        // an amplitude below 1 counts as 1
        EaseCase{Transition::EaseOutElastic, 0.5, 1.015625, 0.25},
        // outside [0, 1] progress is clamped
        EaseCase{Transition::EaseOut, -0.5, 0.0}, EaseCase{Transition::EaseOut, 1.5, 1.0},
        EaseCase{Transition::EaseOutElastic, 2.0, 1.0}));

}  // namespace
}  // namespace pf
