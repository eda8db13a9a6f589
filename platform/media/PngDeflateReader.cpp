#include "platform/media/PngDeflateReader.hpp"

#include <libdeflate.h>
#include <zlib.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace pf {
namespace {

std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

struct Header {
    std::uint32_t width = 0, height = 0;
    int channels = 0;  // 3 or 4
};

// The chunks' walk: every checksum right, the header first, the image data in one run, the
// end last, and nothing that would change the pixels (a palette or transparency chunk, an
// unknown critical chunk). The image data is gathered into `data`.
bool walk(std::string_view bytes, std::uint64_t maxPixels, Header* h, std::string* data) {
    static constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), SIGNATURE, 8) != 0) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t at = 8;
    bool first = true, inData = false, dataDone = false;
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = be32(p + at);
        if (length > bytes.size() - at - 12) return false;
        const unsigned char* type = p + at + 4;
        const unsigned char* body = p + at + 8;
        if (crc32(crc32(0L, Z_NULL, 0), type, length + 4) != be32(body + length)) return false;
        const std::string_view name(reinterpret_cast<const char*>(type), 4);
        if (first != (name == "IHDR")) return false;
        if (name == "IHDR") {
            // 8 bits, RGB (2) or RGBA (6), deflate, the one filter method, not interlaced.
            if (length != 13 || body[8] != 8 || (body[9] != 2 && body[9] != 6) || body[10] != 0 ||
                body[11] != 0 || body[12] != 0)
                return false;
            h->width = be32(body);
            h->height = be32(body + 4);
            h->channels = body[9] == 6 ? 4 : 3;
            if (h->width == 0 || h->height == 0 || h->width > 0x7FFFFFFF ||
                h->height > 0x7FFFFFFF || std::uint64_t{h->width} * h->height > maxPixels)
                return false;
        } else if (name == "IDAT") {
            if (dataDone) return false;
            inData = true;
            data->append(reinterpret_cast<const char*>(body), length);
        } else if (name == "IEND") {
            return inData;
        } else {
            if (inData) dataDone = true;
            // Critical chunks (upper-case first letter) and transparency are libpng's.
            if ((type[0] & 0x20) == 0 || name == "tRNS") return false;
        }
        first = false;
        at += 12 + length;
    }
    return false;
}

int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Undoes a row's filter in place; `prior` is the row above, unfiltered (zeros for the first).
// False for a filter type that does not exist.
bool unfilter(unsigned char* row, const unsigned char* prior, std::size_t n, int bpp) {
    const int filter = row[-1];
    switch (filter) {
        case 0:
            return true;
        case 1:
            for (std::size_t i = bpp; i < n; ++i)
                row[i] = static_cast<unsigned char>(row[i] + row[i - bpp]);
            return true;
        case 2:
            for (std::size_t i = 0; i < n; ++i)
                row[i] = static_cast<unsigned char>(row[i] + prior[i]);
            return true;
        case 3:
            for (std::size_t i = 0; i < n; ++i) {
                const int left = i >= static_cast<std::size_t>(bpp) ? row[i - bpp] : 0;
                row[i] = static_cast<unsigned char>(row[i] + ((left + prior[i]) >> 1));
            }
            return true;
        case 4:
            for (std::size_t i = 0; i < n; ++i) {
                const bool hasLeft = i >= static_cast<std::size_t>(bpp);
                const int left = hasLeft ? row[i - bpp] : 0;
                const int upLeft = hasLeft ? prior[i - bpp] : 0;
                row[i] = static_cast<unsigned char>(row[i] + paeth(left, prior[i], upLeft));
            }
            return true;
        default:
            return false;
    }
}

// 0xAARRGGBB pixels from RGB(A) bytes.
void toArgb(const unsigned char* in, std::uint8_t* out, std::uint32_t width, int channels) {
    for (std::uint32_t x = 0; x < width; ++x, in += channels, out += 4) {
        const std::uint32_t a = channels == 4 ? in[3] : 0xFFu;
        const std::uint32_t argb = (a << 24) | (std::uint32_t{in[0]} << 16) |
                                   (std::uint32_t{in[1]} << 8) | std::uint32_t{in[2]};
        std::memcpy(out, &argb, 4);
    }
}

struct Decompressor {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    ~Decompressor() {
        if (d) libdeflate_free_decompressor(d);
    }
};

}  // namespace

bool PngDeflateReader::decode(std::string_view bytes, const PngCodec::Target& target,
                              std::uint64_t maxPixels) {
    try {
        Header h;
        std::string data;
        if (!walk(bytes, maxPixels, &h, &data)) return false;
        const std::size_t rowBytes = std::size_t{h.width} * h.channels;
        const std::size_t stride = rowBytes + 1;
        const std::size_t rawSize = stride * h.height;
        std::unique_ptr<unsigned char[]> raw(new unsigned char[rawSize]);
        thread_local Decompressor decompressor;
        if (!decompressor.d) return false;
        // Exactly the rows the header announces, from exactly the image data: more data, or
        // less, is left to libpng's verdict.
        std::size_t usedIn = 0;
        if (libdeflate_zlib_decompress_ex(decompressor.d, data.data(), data.size(), raw.get(),
                                          rawSize, &usedIn, nullptr) != LIBDEFLATE_SUCCESS ||
            usedIn != data.size())
            return false;
        // Every row's filter known before the target is asked for: past that, nothing fails.
        for (std::uint32_t y = 0; y < h.height; ++y)
            if (raw[y * stride] > 4) return false;
        std::size_t pitch = 0;
        std::uint8_t* first = target(static_cast<int>(h.width), static_cast<int>(h.height), &pitch);
        if (!first || pitch < std::size_t{h.width} * 4) return false;
        std::unique_ptr<unsigned char[]> zeros(new unsigned char[rowBytes]());
        const unsigned char* prior = zeros.get();
        for (std::uint32_t y = 0; y < h.height; ++y) {
            unsigned char* row = raw.get() + y * stride + 1;
            if (!unfilter(row, prior, rowBytes, h.channels)) return false;
            toArgb(row, first + y * pitch, h.width, h.channels);
            prior = row;
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace pf
