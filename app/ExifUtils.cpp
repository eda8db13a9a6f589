/*
 * Reads a picture's orientation tag and turns it into an angle or an upright copy. Both public
 * conversions take the value from orientation(), whose 0 matches no case and so falls to their
 * defaults.
 */
#include "app/ExifUtils.hpp"

#include "platform/media/RasterPainter.hpp"

std::uint32_t ExifUtils::orientation(const std::optional<pf::ExifIfdSet>& ifds) {
    const pf::ExifIfdSet::Ifd* primary = ifds ? ifds->primary() : nullptr;
    if (!primary) return 0;
    return primary->value("Orientation").value_or(0);
}

int ExifUtils::getEyeOrientedAngle(const std::optional<pf::ExifIfdSet>& ifds) {
    // Tested before the switch because orientation() gives 0 for a missing IFD as well as a
    // missing tag, which would come out as 0 degrees.
    if (!ifds || !ifds->primary()) return UNREADABLE_ANGLE;
    switch (orientation(ifds)) {
        case LANDSCAPE_REVERSE:
            return 180;
        case PORTRAIT:
            return 90;
        case PORTRAIT_REVERSE:
            return -90;
        default:
            return 0;
    }
}

pf::Raster ExifUtils::getEyeOrientedBitmap(const pf::Raster& picture,
                                           const std::optional<pf::ExifIfdSet>& ifds) {
    const std::uint32_t o = orientation(ifds);
    const int w = picture.width(), h = picture.height();
    const double fw = w, fh = h;
    pf::AffineMatrix m;
    switch (o) {
        case PORTRAIT:  // (x, y) -> (h - y, x)
            // The turn alone leaves the picture at negative x; adding the height brings it back,
            // so with h = 30 the corner (0, 30) lands on x = 0.
            m = pf::AffineMatrix::rotation(90).translated(fh, 0);
            break;
        case PORTRAIT_REVERSE:  // (x, y) -> (y, w - x)
            m = pf::AffineMatrix::rotation(-90).translated(0, fw);
            break;
        case LANDSCAPE_REVERSE:  // (x, y) -> (w - x, h - y)
            m = pf::AffineMatrix::rotation(180).translated(fw, fh);
            break;
        default:
            return picture;
    }
    const bool quarter = o == PORTRAIT || o == PORTRAIT_REVERSE;
    // A quarter turn swaps the sides: 40 x 30 becomes 30 x 40.
    pf::Raster upright(quarter ? h : w, quarter ? w : h, 0);
    pf::RasterPainter::draw(upright, picture, m, false);
    return upright;
}
