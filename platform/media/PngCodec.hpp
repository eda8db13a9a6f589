// PNG decoding into rasters and PNG writing (screenshots). Decoding reads the header first
// and refuses pictures over a pixel cap before allocating anything for them; it inflates no
// more than the rows the header announces and refuses a file whose image data goes on past
// them, so its work is bounded by the picture's size and the file's. A large picture wanted
// small is reduced row by row as it is read, without ever being held whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/media/Raster.hpp"

namespace pf {

class PngCodec {
public:
    static constexpr std::uint64_t DEFAULT_MAX_PIXELS = 64'000'000;

    // Any PNG (palette, gray, 16-bit, interlaced, with or without alpha); nothing for corrupt
    // or truncated data or a picture of more than `maxPixels` pixels.
    static std::optional<Raster> decodePng(std::string_view bytes,
                                           std::uint64_t maxPixels = DEFAULT_MAX_PIXELS);

    // Where a picture is decoded to: asked once, after the header passed the checks, for the
    // first of `height` rows of `width` 0xAARRGGBB pixels and the bytes from one row to the
    // next; nullptr refuses. What it hands out stays the caller's, also when decoding fails.
    using Target = std::function<std::uint8_t*(int width, int height, std::size_t* pitch)>;
    // decodePng straight into the caller's memory (a surface a renderer uploads, say): no
    // raster in between. False when the data is unusable or the target refused.
    static bool decodePngInto(std::string_view bytes, const Target& target,
                              std::uint64_t maxPixels = DEFAULT_MAX_PIXELS);
    // The same through libpng's reader alone, which decodePngInto falls back to for what its
    // faster reader does not take (for comparisons).
    static bool decodePngIntoLibpng(std::string_view bytes, const Target& target,
                                    std::uint64_t maxPixels = DEFAULT_MAX_PIXELS);

    // Whether the bytes are a whole PNG, without inflating it: the signature, a header of
    // at most `maxPixels` pixels (its size then in width and height), every chunk inside the
    // file with its checksum right, and the end chunk last. Cheap next to a decode, it finds
    // a file that is missing its end, corrupt or too large before it is wanted.
    static bool checkStructure(std::string_view bytes, std::uint64_t maxPixels, int* width,
                               int* height);

    // A picture shrunk while it is read by the largest whole factor (up to 256) that keeps it
    // at least as large as the picture fitted whole into the cover box (proportions kept):
    // each pixel averages a factor x factor cell of the picture's, the cells of the last row
    // and column possibly partial. Memory for the reduced picture only; factor 1, the whole
    // picture, when it is no larger than that box.
    struct Reduced {
        Raster raster;
        int width = 0, height = 0;  // of the picture in the file
        int factor = 1;
    };
    static std::optional<Reduced> decodePngToCover(std::string_view bytes, int coverWidth,
                                                   int coverHeight,
                                                   std::uint64_t maxPixels = DEFAULT_MAX_PIXELS);

    // An 8-bit RGBA PNG; empty for an empty raster. `level` is zlib's, 0 to 9: low levels
    // are much faster and the pictures only a little larger. Throws std::invalid_argument
    // for a level outside 0 to 9.
    static std::string encodePng(const Raster& raster, int level = 1);
    static bool writePng(const std::string& path, const Raster& raster, int compressionLevel = 1);
};

}  // namespace pf
