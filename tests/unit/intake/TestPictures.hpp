// Pictures made for the intake's tests: an upright picture that shows where its top is, the
// same picture stored as a camera stores it for each EXIF orientation, JPEG encoding, and the
// EXIF blocks and header changes the tests need.
#pragma once

#include <turbojpeg.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/media/Raster.hpp"

namespace testpictures {

constexpr std::uint32_t RED = 0xFFE02020, GREEN = 0xFF20C040, BLUE = 0xFF2040E0, WHITE = 0xFFFFFFFF,
                        SKY = 0xFF9CC8F0;

// A picture whose top is plain to see: a red band along the top with a green corner at its
// left, a blue square at the bottom left, and a white arrow pointing up.
inline pf::Raster upright(int w = 300, int h = 400) {
    pf::Raster r(w, h, SKY);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t c = SKY;
            const double fx = (x + 0.5) / w, fy = (y + 0.5) / h;
            if (fy < 0.15) c = (fx < 0.15) ? GREEN : RED;
            if (fy > 0.75 && fx < 0.3) c = BLUE;
            // The arrow: a head from 20 % to 45 % of the height, a stem below it to 75 %.
            const double half = (fy - 0.2) / 0.25 * 0.3;
            if (fy >= 0.2 && fy < 0.45 && std::abs(fx - 0.5) < half) c = WHITE;
            if (fy >= 0.45 && fy < 0.75 && std::abs(fx - 0.5) < 0.08) c = WHITE;
            r.setPixel(x, y, c);
        }
    }
    return r;
}

// The pixels a camera stores for a picture that shows `shown` once turned (and mirrored) as
// the EXIF orientation says.
inline pf::Raster storedFor(const pf::Raster& shown, int orientation) {
    const int W = shown.width(), H = shown.height();
    const bool swap = orientation >= 5 && orientation <= 8;
    pf::Raster s(swap ? H : W, swap ? W : H);
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            int dx = x, dy = y;
            switch (orientation) {
                case 2:
                    dx = W - 1 - x;
                    break;
                case 3:
                    dx = W - 1 - x;
                    dy = H - 1 - y;
                    break;
                case 4:
                    dy = H - 1 - y;
                    break;
                case 5:
                    dx = y;
                    dy = x;
                    break;
                case 6:
                    dx = W - 1 - y;
                    dy = x;
                    break;
                case 7:
                    dx = W - 1 - y;
                    dy = H - 1 - x;
                    break;
                case 8:
                    dx = y;
                    dy = H - 1 - x;
                    break;
                default:
                    break;
            }
            s.setPixel(x, y, shown.pixel(dx, dy));
        }
    }
    return s;
}

inline std::string encodeJpeg(const pf::Raster& r, int quality = 92, bool progressive = false) {
    tjhandle h = tjInitCompress();
    if (!h) throw std::runtime_error("tjInitCompress");
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int rc = tjCompress2(h, reinterpret_cast<const unsigned char*>(r.pixels().data()),
                               r.width(), r.width() * 4, r.height(), TJPF_BGRA, &out, &size,
                               TJSAMP_420, quality, progressive ? TJFLAG_PROGRESSIVE : 0);
    std::string bytes;
    if (rc == 0) bytes.assign(reinterpret_cast<const char*>(out), size);
    tjFree(out);
    tjDestroy(h);
    if (rc != 0) throw std::runtime_error("tjCompress2");
    return bytes;
}

struct Tag {
    std::uint16_t tag;
    std::uint16_t format;  // 2 ASCII, 3 SHORT, 4 LONG
    std::uint32_t count;
    std::uint32_t value;  // inline value (up to 4 bytes)
};

// An APP1 EXIF segment (marker included) whose 0th IFD holds the tags, in either byte order.
inline std::string exifSegment(const std::vector<Tag>& tags, bool bigEndian = false) {
    std::string tiff;
    auto put16 = [&](std::uint16_t v) {
        if (bigEndian) {
            tiff += static_cast<char>(v >> 8), tiff += static_cast<char>(v & 0xFF);
        } else {
            tiff += static_cast<char>(v & 0xFF), tiff += static_cast<char>(v >> 8);
        }
    };
    auto put32 = [&](std::uint32_t v) {
        if (bigEndian) {
            put16(static_cast<std::uint16_t>(v >> 16)), put16(static_cast<std::uint16_t>(v));
        } else {
            put16(static_cast<std::uint16_t>(v)), put16(static_cast<std::uint16_t>(v >> 16));
        }
    };
    tiff += bigEndian ? "MM" : "II";
    put16(42);
    put32(8);
    put16(static_cast<std::uint16_t>(tags.size()));
    for (const Tag& t : tags) {
        put16(t.tag);
        put16(t.format);
        put32(t.count);
        if (t.format == 3) {  // a SHORT sits in the first two bytes of the field
            put16(static_cast<std::uint16_t>(t.value));
            put16(0);
        } else if (t.format == 2) {
            for (int i = 0; i < 4; ++i) tiff += static_cast<char>((t.value >> (8 * i)) & 0xFF);
        } else {
            put32(t.value);
        }
    }
    put32(0);
    const std::string payload = std::string("Exif\0\0", 6) + tiff;
    const std::size_t length = payload.size() + 2;
    return std::string("\xFF\xE1", 2) + static_cast<char>(length >> 8) +
           static_cast<char>(length & 0xFF) + payload;
}

inline Tag orientationTag(std::uint16_t value) {
    return {0x0112, 3, 1, value};
}
// "Cup" and its terminating zero, inline.
inline Tag makeTag() {
    return {0x010F, 2, 4, 'C' | ('u' << 8) | ('p' << 16)};
}

// The JPEG with a segment put right after its start marker.
inline std::string withSegment(const std::string& jpeg, const std::string& segment) {
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

// The JPEG with its frame header claiming another size.
inline std::string withClaimedSize(std::string jpeg, int w, int h) {
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        const auto m = static_cast<unsigned char>(jpeg[i + 1]);
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && (m == 0xC0 || m == 0xC2)) {
            jpeg[i + 5] = static_cast<char>(h >> 8), jpeg[i + 6] = static_cast<char>(h & 0xFF);
            jpeg[i + 7] = static_cast<char>(w >> 8), jpeg[i + 8] = static_cast<char>(w & 0xFF);
            return jpeg;
        }
    }
    throw std::runtime_error("no frame header");
}

// A JPEG of the orientation's stored pixels with that orientation in its EXIF block.
inline std::string orientedJpeg(int orientation, const pf::Raster& shown = upright()) {
    return withSegment(encodeJpeg(storedFor(shown, orientation)),
                       exifSegment({orientationTag(static_cast<std::uint16_t>(orientation))}));
}

}  // namespace testpictures
