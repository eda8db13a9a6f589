// Pictures made for the intake's tests: an upright picture that shows where its top is, the
// same picture stored as a camera stores it for each EXIF orientation, JPEG encoding (CMYK
// too), the EXIF blocks and header changes the tests need, and a PNG whose image data goes on
// past its rows.
#pragma once

#include <turbojpeg.h>
#include <zlib.h>

#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on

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
// left, a blue square at the bottom left, and a white arrow pointing up. Its colour at (fx, fy),
// both from 0 to 1.
inline std::uint32_t uprightAt(double fx, double fy) {
    std::uint32_t c = SKY;
    if (fy < 0.15) c = (fx < 0.15) ? GREEN : RED;
    if (fy > 0.75 && fx < 0.3) c = BLUE;
    // The arrow: a head from 20 % to 45 % of the height, a stem below it to 75 %.
    const double half = (fy - 0.2) / 0.25 * 0.3;
    if (fy >= 0.2 && fy < 0.45 && std::abs(fx - 0.5) < half) c = WHITE;
    if (fy >= 0.45 && fy < 0.75 && std::abs(fx - 0.5) < 0.08) c = WHITE;
    return c;
}

inline pf::Raster upright(int w = 300, int h = 400) {
    pf::Raster r(w, h, SKY);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) r.setPixel(x, y, uprightAt((x + 0.5) / w, (y + 0.5) / h));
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

// A CMYK JPEG of `inks` (four bytes a pixel, the ink of each, 0 meaning none), stored as CMYK or
// as YCCK. With an Adobe marker the inks are stored inverted, as Photoshop does (and YCCK
// always has one); without it, as they are.
inline std::string encodeCmykJpeg(const std::vector<std::uint8_t>& inks, int w, int h, bool ycck,
                                  bool adobe = true) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, ycck ? JCS_YCCK : JCS_CMYK);
    cinfo.write_Adobe_marker = adobe ? TRUE : FALSE;
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 4);
    for (int y = 0; y < h; ++y) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            const std::uint8_t ink = inks[static_cast<std::size_t>(y) * row.size() + i];
            row[i] = adobe ? static_cast<std::uint8_t>(255 - ink) : ink;
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return bytes;
}

// The JPEG with a few stray bytes before its end marker, as some phones write them.
inline std::string withStrayBytes(const std::string& jpeg) {
    return jpeg.substr(0, jpeg.size() - 2) + "\x12\x34\x56\x78\x12\x34\x56\x78" +
           jpeg.substr(jpeg.size() - 2);
}

inline std::string be32(std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
}

inline std::string pngChunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    return be32(static_cast<std::uint32_t>(data.size())) + body + be32(crc);
}

// A grey 8-bit RGBA PNG of w x h whose image data inflates `extraMiB` MiB of zeros past its
// rows: one MiB compressed on its own (complete, byte-aligned blocks) and repeated, so that it
// is made in a moment however far it inflates (4096 gives 4 GiB from a file of 4 MB).
inline std::string inflatingPng(std::uint32_t w, std::uint32_t h, int extraMiB) {
    // Deflates `in` and ends on a full flush: what follows needs nothing of what came before.
    const auto deflated = [](const std::string& in, int windowBits) {
        z_stream z{};
        deflateInit2(&z, 9, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z.avail_in = static_cast<uInt>(in.size());
        std::string out;
        std::vector<char> buffer(1 << 16);
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = static_cast<uInt>(buffer.size());
            deflate(&z, Z_FULL_FLUSH);
            out.append(buffer.data(), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
        deflateEnd(&z);
        return out;
    };
    std::string rows;
    for (std::uint32_t y = 0; y < h; ++y) rows += '\0' + std::string(w * 4, '\x80');
    const std::string zeros(1u << 20, '\0');
    std::string idat = deflated(rows, 15);  // with the zlib header
    const std::string mib = deflated(zeros, -15);
    auto adler =
        adler32(1, reinterpret_cast<const Bytef*>(rows.data()), static_cast<uInt>(rows.size()));
    const auto mibAdler =
        adler32(1, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
    for (int i = 0; i < extraMiB; ++i) {
        idat += mib;
        adler = adler32_combine(adler, mibAdler, static_cast<z_off_t>(zeros.size()));
    }
    // A final block holding nothing but its end code, then the checksum.
    idat += std::string("\x03\x00", 2) + be32(static_cast<std::uint32_t>(adler));
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           pngChunk("IHDR", be32(w) + be32(h) + std::string{8, 6, 0, 0, 0}) +
           pngChunk("IDAT", idat) + pngChunk("IEND", "");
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
// Writes a camera-like JPEG of w x h to `path` row by row, with an EXIF block of orientation 1,
// so that only a progressive file's coefficients are ever held whole. `row(y, rgb)` fills the
// R, G, B bytes of row y (rgb holds w * 3 bytes).
template <class RowFn>
bool writeJpegByRows(const std::string& path, int w, int h, int quality, bool progressive,
                     RowFn row) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    const std::string exif = exifSegment({orientationTag(1)}).substr(4);
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.data()),
                      static_cast<unsigned int>(exif.size()));
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        row(y, rgb);
        JSAMPROW rows[] = {rgb.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(file) == 0;
}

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
