/*
 * Chooses the window's height first, lets the room's width reduce it, and centres the result. The
 * minimum size comes last because the finished window bounds it.
 */
#include "platform/device/WindowPlacement.hpp"

#include <algorithm>
#include <cmath>

namespace pf {

double WindowPlacement::scaleForDpi(float dpi) {
    // Written this way round so that NaN also counts as unknown. A density of 109 gives 1.125,
    // since 9.08 eighths round to 9.
    if (!(dpi > 0)) return 1.0;
    // To the nearest eighth: a screen's millimetres are rounded, its scale is not meant to be.
    return std::clamp(std::round(static_cast<double>(dpi) / 96.0 * 8.0) / 8.0, 1.0, 4.0);
}

WindowPlacement::Result WindowPlacement::place(const WindowRect& usable, double scale,
                                               double aspect, double share, int preferred,
                                               int minLogicalHeight, int frameTop, int frameSide) {
    const int roomW = std::max(1, usable.width - 2 * frameSide);
    const int roomH = std::max(1, usable.height - frameTop - frameSide);
    double h = std::max(share * usable.height, preferred * scale);
    h = std::min(h, static_cast<double>(roomH));
    double w = h * aspect;
    // Too wide: the height follows the width to keep the aspect. With room for 400 and an aspect
    // of 0.5, a height of 1000 becomes 800.
    if (w > roomW) {
        w = roomW;
        h = w / aspect;
    }
    Result r;
    r.window.width = std::max(1, static_cast<int>(std::lround(w)));
    r.window.height = std::max(1, static_cast<int>(std::lround(h)));
    r.window.x = usable.x + frameSide + (roomW - r.window.width) / 2;
    r.window.y = usable.y + frameTop + (roomH - r.window.height) / 2;
    r.minHeight =
        std::min(r.window.height, static_cast<int>(std::lround(minLogicalHeight * scale)));
    // Taken from the height already cut, so the minimum keeps the aspect too.
    r.minWidth = std::min(r.window.width, static_cast<int>(std::lround(r.minHeight * aspect)));
    return r;
}

}  // namespace pf
