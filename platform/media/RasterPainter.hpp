// Drawing one raster into another through an affine transform, composited over what the
// target holds (straight alpha). Without smoothing each target pixel takes the source pixel
// under its centre, which keeps quarter turns exact; with smoothing a shrinking scale averages
// the source pixels each target pixel covers and anything else is filtered bilinearly.
#pragma once

#include "platform/media/AffineMatrix.hpp"
#include "platform/media/Raster.hpp"

namespace pf {

class RasterPainter {
public:
    // `m` maps source pixel space to target pixel space. Target pixels whose centre falls
    // outside the transformed source are left as they are.
    static void draw(Raster& target, const Raster& source, const AffineMatrix& m, bool smoothing);
};

}  // namespace pf
