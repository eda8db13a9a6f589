// JPEG decoding for pictures from outside (camera, gallery). The header is read first and a
// picture over a pixel cap is refused before anything is allocated for it; a picture wanted
// smaller is decoded at the smallest DCT scale that still covers the size wanted, which costs
// a fraction of the time and memory of a full decode: a single-scan (baseline) file needs
// memory only for the scaled picture. A progressive or multi-scan file makes the decoder hold
// every DCT coefficient of the whole picture whatever the scale, so such a file is also held
// to a cap on that buffer, and a file too short for the blocks it claims is not decoded at
// all: a tiny file cannot claim a huge buffer. CMYK and YCCK pictures come out as RGB.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/media/Raster.hpp"

namespace pf {

class JpegDecoder {
public:
    // Phones take photos of up to 200 MP (16320 x 12240). The pixels of the file set the time
    // a decode takes, not its memory.
    static constexpr std::uint64_t DEFAULT_MAX_PIXELS = 256'000'000;

    // The whole-picture coefficient buffer, for the files that need one: 128 bytes for each
    // 8 x 8 block of each component, so 144 MiB for a progressive 8000 x 6000 (48 MP) picture
    // at 4:2:0 and 288 MiB at 4:4:4; 384 MiB also takes a 108 MP one at 4:2:0.
    static constexpr std::uint64_t DEFAULT_MAX_BUFFER_BYTES = 384ull << 20;

    // Progressive files are held to this many scans (a file of many empty scans costs a pass
    // over the whole buffer for each).
    static constexpr int MAX_SCANS = 500;

    struct Header {
        int width = 0;
        int height = 0;
        // Progressive, or its first scan holds only some of the components: decoding it
        // buffers every DCT coefficient of the picture, `coefficientBytes` in all.
        bool buffered = false;
        std::uint64_t coefficientBytes = 0;
        // The number of 8 x 8 blocks the entropy-coded data must give, over all components.
        std::uint64_t blocks = 0;
        bool arithmetic = false;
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
        // The file's own size; the raster is that at `scale`, rounded up.
        int width = 0, height = 0;
        Scale scale;
        // Warnings of the decoder that still left the picture whole (stray bytes before a
        // marker, say).
        int warnings = 0;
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
    // whose coefficients take more than maxBufferBytes, before decoding. Data that does not
    // give a whole picture is NotDecodable: a file cut short (also one too short for the
    // blocks it claims) or data lost in the picture; warnings after which the picture is
    // still whole are not failures.
    static Decoded decode(std::string_view bytes, int coverWidth = 0, int coverHeight = 0,
                          std::uint64_t maxPixels = DEFAULT_MAX_PIXELS,
                          std::uint64_t maxBufferBytes = DEFAULT_MAX_BUFFER_BYTES);
};

}  // namespace pf
