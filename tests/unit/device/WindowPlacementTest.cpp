#include <gtest/gtest.h>

#include "platform/device/WindowPlacement.hpp"

using pf::WindowPlacement;
using pf::WindowRect;

// Portrait 9:16, 80 % of the usable height, at least 960 logical pixels high where it fits,
// a minimum of 540, a 30-pixel title bar and 4-pixel sides.
TEST(WindowPlacement, FitsTheUsableAreaOfSmallCommonAndDenseScreens) {
    struct Case {
        WindowRect usable;
        double scale;
        WindowRect window;
        int minW, minH;
    };
    for (const Case& c : {
             // A small screen: as large as fits with its frame, never off-screen.
             Case{{0, 0, 1024, 600}, 1.0, {353, 30, 318, 566}, 304, 540},
             // A desktop with a panel: 960 fits, so 960 rather than 80 %.
             Case{{0, 28, 1920, 1052}, 1.0, {690, 87, 540, 960}, 304, 540},
             // A dense screen: 960 logical pixels are 1920 window units.
             Case{{0, 0, 3840, 2160}, 2.0, {1380, 133, 1080, 1920}, 608, 1080},
             // A tall screen: 80 % of its height beats 960.
             Case{{100, 0, 1440, 2560}, 1.0, {244, 269, 1152, 2048}, 304, 540},
             // Narrower than the portrait window: the width decides.
             Case{{0, 0, 300, 2000}, 1.0, {4, 753, 292, 519}, 292, 519},
         }) {
        const auto r = WindowPlacement::place(c.usable, c.scale, 9.0 / 16.0, 0.8, 960, 540, 30, 4);
        EXPECT_EQ(r.window, c.window)
            << c.usable.width << "x" << c.usable.height << ": " << r.window.width << "x"
            << r.window.height << " at " << r.window.x << "," << r.window.y;
        EXPECT_EQ(r.minWidth, c.minW);
        EXPECT_EQ(r.minHeight, c.minH);
        // The window and its frame stay inside the area.
        EXPECT_GE(r.window.x - 4, c.usable.x);
        EXPECT_GE(r.window.y - 30, c.usable.y);
        EXPECT_LE(r.window.x + r.window.width + 4, c.usable.x + c.usable.width);
        EXPECT_LE(r.window.y + r.window.height + 4, c.usable.y + c.usable.height);
    }
}

TEST(WindowPlacement, DensityFromDpi) {
    EXPECT_EQ(WindowPlacement::scaleForDpi(0), 1.0);
    EXPECT_EQ(WindowPlacement::scaleForDpi(72), 1.0);
    EXPECT_EQ(WindowPlacement::scaleForDpi(96), 1.0);
    EXPECT_EQ(WindowPlacement::scaleForDpi(191.7f), 2.0);  // millimetres rounded by the screen
    EXPECT_EQ(WindowPlacement::scaleForDpi(144), 1.5);
    EXPECT_EQ(WindowPlacement::scaleForDpi(1000), 4.0);
}
