#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/Game.hpp"
#include "platform/display/DisplayEngine.hpp"

namespace {

// Relative luminance and contrast ratio as accessibility guidelines define them.
double luminance(std::uint32_t rgb) {
    auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(((rgb >> 16) & 0xFF) / 255.0) +
           0.7152 * channel(((rgb >> 8) & 0xFF) / 255.0) + 0.0722 * channel((rgb & 0xFF) / 255.0);
}
double contrast(std::uint32_t a, std::uint32_t b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

// On every colour the background cycles through, one band of the ring stands out by at least
// the 3:1 that a focus indicator needs.
TEST(FocusRing, OneBandStandsOutOnEveryBackgroundColour) {
    for (std::uint32_t c : Game::COLORS) {
        const double best = std::max(contrast(c, pf::DisplayEngine::FOCUS_RING_DARK),
                                     contrast(c, pf::DisplayEngine::FOCUS_RING_LIGHT));
        char hex[8];
        std::snprintf(hex, sizeof hex, "%06X", c);
        EXPECT_GE(best, 3.0) << hex;
    }
}
