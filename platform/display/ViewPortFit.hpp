// How a portrait canvas meets a surface of any shape (a window, a headless surface, a
// browser's viewport). The canvas is as tall as the surface's shape makes it, but never
// shorter than the shortest shape its layout is made for; it is then drawn whole, centred and
// scaled to fit, and where it has the surface's own shape it fills it exactly.
#pragma once

#include "platform/display/Geometry.hpp"

namespace pf {

class ViewPortFit {
public:
    // The canvas height for a canvas `width` wide on a surface of that many pixels: the
    // surface's aspect ratio, not rounded, but at least `minAspect` (height ÷ width).
    static double canvasHeight(double width, double surfaceWidth, double surfaceHeight,
                               double minAspect);
    // The rectangle of the surface that the canvas is drawn into. A canvas of the surface's
    // own shape (to within a pixel) covers it by the no-border rule; any other is fitted
    // whole, centred, with bars on two sides.
    static Rect fit(const Rect& canvas, const Rect& surface);
};

}  // namespace pf
