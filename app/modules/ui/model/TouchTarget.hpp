// Touch targets of the app's controls: a finger's hit area (at least 48 dp square, 16 dp
// beyond the drawn edges) around each, with no change to what is drawn. One canvas unit is
// taken at its size on a phone 412 dp wide, the canvas's 720 units across.
#pragma once

#include "platform/display/DisplayObject.hpp"

class TouchTarget {
public:
    static constexpr float UNITS_PER_DP = 720.0f / 412.0f;

    // Declares the control's hit area.
    static void apply(pf::DisplayObject& control) {
        control.setHitArea(pf::HitArea::finger(UNITS_PER_DP));
    }
};
