// PNG decoding into rasters and PNG writing (screenshots). Decoding reads the header first
// and refuses pictures over a pixel cap before allocating anything for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/media/Raster.hpp"

namespace pf {

class PngCodec {
public:
    static constexpr std::uint64_t DEFAULT_MAX_PIXELS = 64'000'000;

    // Any PNG (palette, gray, 16-bit, interlaced, with or without alpha); nothing for corrupt
    // or truncated data or a picture of more than `maxPixels` pixels.
    static std::optional<Raster> decodePng(const std::string& bytes,
                                           std::uint64_t maxPixels = DEFAULT_MAX_PIXELS);

    // An 8-bit RGBA PNG; empty for an empty raster. `level` is zlib's, 0 to 9: low levels
    // are much faster and the pictures only a little larger. Throws std::invalid_argument
    // for a level outside 0 to 9.
    static std::string encodePng(const Raster& raster, int level = 1);
    static bool writePng(const std::string& path, const Raster& raster, int compressionLevel = 1);
};

}  // namespace pf
