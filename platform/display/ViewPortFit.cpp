/*
 * Works out how tall a canvas is for a surface's shape and where on that surface it is drawn, from
 * nothing but the numbers passed in.
 */
#include "platform/display/ViewPortFit.hpp"

#include <algorithm>
#include <cmath>

namespace pf {

double ViewPortFit::canvasHeight(double width, double surfaceWidth, double surfaceHeight,
                                 double minAspect) {
    if (surfaceWidth <= 0 || surfaceHeight <= 0) return width * minAspect;
    // With width 1080 and minAspect 1.5, a 1000 x 2000 surface gives 2160; a 2000 x 1000 one falls
    // back to the minimum, 1620.
    return width * std::max(surfaceHeight / surfaceWidth, minAspect);
}

Rect ViewPortFit::fit(const Rect& canvas, const Rect& surface) {
    if (canvas.empty() || surface.empty()) return surface;
    const float s = std::min(surface.width / canvas.width, surface.height / canvas.height);
    const float w = canvas.width * s, h = canvas.height * s;
    // The same shape: cover exactly, as a canvas sized from this surface always does.
    if (surface.width - w < 1.0f && surface.height - h < 1.0f) return fitNoBorder(canvas, surface);
    return {surface.x + (surface.width - w) / 2, surface.y + (surface.height - h) / 2, w, h};
}

}  // namespace pf
