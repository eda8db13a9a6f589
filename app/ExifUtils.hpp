// Turning JPEG pictures upright by the "Orientation" tag of their EXIF data. Only the four
// turns are applied; the mirrored orientations (2, 4, 5 and 7) are left as they are.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/media/ExifIfdSet.hpp"
#include "platform/media/Raster.hpp"

class ExifUtils {
public:
    static constexpr std::uint32_t LANDSCAPE = 1;
    static constexpr std::uint32_t LANDSCAPE_REVERSE = 3;
    static constexpr std::uint32_t PORTRAIT = 6;
    static constexpr std::uint32_t PORTRAIT_REVERSE = 8;
    // The angle given when the orientation cannot be read: no IFD set, or no 0th IFD.
    static constexpr int UNREADABLE_ANGLE = -111;

    // Degrees, clockwise on screen: 1 gives 0, 3 gives 180, 6 gives 90, 8 gives -90; any other
    // value and a missing tag give 0.
    static int getEyeOrientedAngle(const std::optional<pf::ExifIfdSet>& ifds);
    // A new picture: the given one turned upright (h × w for orientations 6 and 8).
    static pf::Raster getEyeOrientedBitmap(const pf::Raster& picture,
                                           const std::optional<pf::ExifIfdSet>& ifds);

    // The orientation value of the 0th IFD; 0 when it is missing.
    static std::uint32_t orientation(const std::optional<pf::ExifIfdSet>& ifds);
};
