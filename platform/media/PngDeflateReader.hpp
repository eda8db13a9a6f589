// A faster reader for the plain PNGs that atlas pages are (8-bit RGB or RGBA, not interlaced):
// the image data inflated whole with libdeflate, several times faster than zlib, then
// unfiltered row by row into the caller's memory. Anything else, and any file it finds
// wrong, it leaves to libpng's reader, which gives the verdict.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/media/PngCodec.hpp"

namespace pf {

class PngDeflateReader {
public:
    // True when the picture was decoded into the target; false when it is not one this reader
    // takes, or it found anything amiss, before the target was asked for (or the target
    // refused).
    static bool decode(std::string_view bytes, const PngCodec::Target& target,
                       std::uint64_t maxPixels);
};

}  // namespace pf
