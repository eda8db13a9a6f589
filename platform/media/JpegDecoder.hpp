// JPEG decoding for pictures from outside (camera, gallery): the header is read first and a
// picture over a pixel cap is refused before anything is allocated for it, and a picture
// wanted smaller is decoded at the smallest DCT scale that still covers the size wanted, which
// costs a fraction of the time and memory of a full decode. A progressive or multi-scan file
// makes the decoder hold the whole picture's DCT coefficients whatever the scale, so such a
// file is also held to a cap on that buffer: a tiny file cannot claim a huge one.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/media/Raster.hpp"

namespace pf {

class JpegDecoder {
public:
    // Enough for the photos of today's phone cameras (48 MP is 8000 x 6000).
    static constexpr std::uint64_t DEFAULT_MAX_PIXELS = 64'000'000;

    // The decoder's whole-picture coefficient buffer, for the files that need one: 64 MiB is a
    // progressive 4:2:0 picture of about 22 MP.
    static constexpr std::uint64_t DEFAULT_MAX_BUFFER_BYTES = 64u << 20;

    struct Header {
        int width = 0;
        int height = 0;
        // Progressive, or its first scan holds only some of the components: decoding it
        // buffers every DCT coefficient of the picture, `coefficientBytes` in all.
        bool buffered = false;
        std::uint64_t coefficientBytes = 0;
    };
    // A DCT scale num/denom; never above 1 here.
    struct Scale {
        int num = 1;
        int denom = 1;
        bool operator==(const Scale&) const = default;
    };
    enum class Status { Ok, NotDecodable, TooLarge };
    struct Decoded {
        Status status = Status::NotDecodable;
        Raster raster;
        Scale scale;
    };

    // The size the header gives; nothing for data that is not a JPEG, gives no size, or whose
    // frame and first scan headers cannot be read.
    static std::optional<Header> readHeader(std::string_view bytes);

    // The smallest DCT scale at which the picture is still at least as large as the picture
    // fitted whole into cover (proportions kept). 1 when the picture is no larger than that, or
    // when the cover box has no area (no reduction wanted).
    static Scale scaleToCover(int width, int height, int coverWidth, int coverHeight);
    // A side of the picture decoded at that scale.
    static int scaled(int side, Scale scale);

    // Opaque 0xAARRGGBB pixels. Refuses (TooLarge) a header over maxPixels, or a buffered file
    // over maxBufferBytes, before decoding; data that is not a whole, sound JPEG gives
    // NotDecodable (a truncated file included).
    static Decoded decode(std::string_view bytes, int coverWidth = 0, int coverHeight = 0,
                          std::uint64_t maxPixels = DEFAULT_MAX_PIXELS,
                          std::uint64_t maxBufferBytes = DEFAULT_MAX_BUFFER_BYTES);
};

}  // namespace pf
