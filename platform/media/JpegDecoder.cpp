#include "platform/media/JpegDecoder.hpp"

#include <turbojpeg.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

namespace pf {
namespace {

struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

const unsigned char* data(std::string_view bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

// Pixels land in the raster's 32-bit words as 0xAARRGGBB whatever the byte order.
constexpr int kPixelFormat = std::endian::native == std::endian::little ? TJPF_BGRA : TJPF_ARGB;

std::uint8_t at(std::string_view b, std::size_t i) {
    return static_cast<std::uint8_t>(b[i]);
}

struct Frame {
    bool progressive = false;
    int components = 0;
    int firstScanComponents = 0;
    std::uint64_t coefficientBytes = 0;
};

// Reads the frame header and the first scan header, to tell how much the decoder will buffer.
std::optional<Frame> readFrame(std::string_view b) {
    std::size_t pos = 2;
    Frame frame;
    bool haveFrame = false;
    while (pos + 4 <= b.size()) {
        if (at(b, pos) != 0xFF) return std::nullopt;
        const std::uint8_t marker = at(b, pos + 1);
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;
            continue;
        }
        if (marker == 0xD9) return std::nullopt;
        const std::size_t length = (static_cast<std::size_t>(at(b, pos + 2)) << 8) | at(b, pos + 3);
        if (length < 2 || pos + 2 + length > b.size()) return std::nullopt;
        const std::string_view seg = b.substr(pos + 4, length - 2);
        const bool sof =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            if (seg.size() < 6) return std::nullopt;
            const int h = (at(seg, 1) << 8) | at(seg, 2), w = (at(seg, 3) << 8) | at(seg, 4);
            const int n = at(seg, 5);
            if (n < 1 || seg.size() < 6 + 3 * static_cast<std::size_t>(n)) return std::nullopt;
            int hMax = 1, vMax = 1;
            for (int c = 0; c < n; ++c) {
                const int hv = at(seg, 7 + 3 * c);
                hMax = std::max(hMax, hv >> 4), vMax = std::max(vMax, hv & 0x0F);
            }
            std::uint64_t bytes = 0;
            for (int c = 0; c < n; ++c) {
                const int hv = at(seg, 7 + 3 * c);
                const std::uint64_t cw =
                    (static_cast<std::uint64_t>(w) * std::max(1, hv >> 4) + hMax - 1) / hMax;
                const std::uint64_t ch =
                    (static_cast<std::uint64_t>(h) * std::max(1, hv & 0x0F) + vMax - 1) / vMax;
                // One block of 64 two-byte coefficients per 8 x 8 pixels, in whole MCUs.
                bytes += ((cw + 7) / 8 + hMax) * ((ch + 7) / 8 + vMax) * 128;
            }
            frame.progressive =
                marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            frame.components = n;
            frame.coefficientBytes = bytes;
            haveFrame = true;
        } else if (marker == 0xDA) {
            if (!haveFrame || seg.empty()) return std::nullopt;
            frame.firstScanComponents = at(seg, 0);
            return frame;
        }
        pos += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<JpegDecoder::Header> JpegDecoder::readHeader(std::string_view bytes) {
    if (bytes.size() < 4) return std::nullopt;
    Handle handle(tjInitDecompress());
    if (!handle) return std::nullopt;
    // Set beforehand: a header that gives no size must not leave them undefined.
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle.get(), data(bytes), static_cast<unsigned long>(bytes.size()),
                            &width, &height, &subsampling, &colorspace) != 0) {
        return std::nullopt;
    }
    if (width <= 0 || height <= 0) return std::nullopt;
    const auto frame = readFrame(bytes);
    if (!frame) return std::nullopt;
    Header header{width, height};
    header.buffered = frame->progressive || frame->firstScanComponents < frame->components;
    header.coefficientBytes = frame->coefficientBytes;
    return header;
}

int JpegDecoder::scaled(int side, Scale scale) {
    // Rounded up, as the decoder does.
    return static_cast<int>((static_cast<long long>(side) * scale.num + scale.denom - 1) /
                            scale.denom);
}

JpegDecoder::Scale JpegDecoder::scaleToCover(int width, int height, int coverWidth,
                                             int coverHeight) {
    if (width <= 0 || height <= 0 || coverWidth <= 0 || coverHeight <= 0) return {};
    const double fit = std::min(static_cast<double>(coverWidth) / width,
                                static_cast<double>(coverHeight) / height);
    if (fit >= 1) return {};
    // The size of the fitted picture, which the scaled decode must not fall below.
    const int wantW = static_cast<int>(std::ceil(width * fit - 1e-9));
    const int wantH = static_cast<int>(std::ceil(height * fit - 1e-9));
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    Scale best;
    for (int i = 0; factors && i < count; ++i) {
        const Scale s{factors[i].num, factors[i].denom};
        if (s.num > s.denom) continue;
        if (scaled(width, s) < wantW || scaled(height, s) < wantH) continue;
        if (static_cast<long long>(s.num) * best.denom < static_cast<long long>(best.num) * s.denom)
            best = s;
    }
    return best;
}

JpegDecoder::Decoded JpegDecoder::decode(std::string_view bytes, int coverWidth, int coverHeight,
                                         std::uint64_t maxPixels, std::uint64_t maxBufferBytes) {
    Decoded out;
    const auto header = readHeader(bytes);
    if (!header) return out;
    if (static_cast<std::uint64_t>(header->width) * static_cast<std::uint64_t>(header->height) >
            maxPixels ||
        (header->buffered && header->coefficientBytes > maxBufferBytes)) {
        out.status = Status::TooLarge;
        return out;
    }
    const Scale scale = scaleToCover(header->width, header->height, coverWidth, coverHeight);
    const int w = scaled(header->width, scale), h = scaled(header->height, scale);
    Handle handle(tjInitDecompress());
    if (!handle) return out;
    Raster raster(w, h);
    // A truncated or damaged file only gives a warning, and a part-grey picture: refused too.
    // Progressive files are held to a bounded number of scans.
    const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    if (tjDecompress2(handle.get(), data(bytes), static_cast<unsigned long>(bytes.size()),
                      reinterpret_cast<unsigned char*>(raster.pixels().data()), w, w * 4, h,
                      kPixelFormat, flags) != 0) {
        return out;
    }
    out.status = Status::Ok;
    out.raster = std::move(raster);
    out.scale = scale;
    return out;
}

}  // namespace pf
