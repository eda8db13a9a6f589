#include "platform/media/PngCodec.hpp"

#include <png.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

namespace pf {
namespace {

constexpr bool littleEndian = std::endian::native == std::endian::little;

// libpng reports errors by longjmp. The functions between a setjmp and libpng hold no object
// with a destructor while libpng runs, and every such object lives in the caller, so a
// longjmp skips none of them.

void onError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}

struct Source {
    const png_byte* data;
    std::size_t size;
    std::size_t offset;
};

void readFromMemory(png_structp png, png_bytep out, std::size_t length) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (length > source->size - source->offset) png_error(png, "truncated");
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

struct ReadStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ReadStructs() {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
        if (png) info = png_create_info_struct(png);
    }
    ~ReadStructs() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
    ReadStructs(const ReadStructs&) = delete;
    ReadStructs& operator=(const ReadStructs&) = delete;
};

bool decodeSteps(png_structp png, png_infop info, Source* source, std::uint64_t maxPixels,
                 const PngCodec::Target* target, std::vector<png_bytep>* rows) {
    png_set_read_fn(png, source, readFromMemory);
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    if (width == 0 || height == 0) return false;
    if (static_cast<std::uint64_t>(width) * height > maxPixels) return false;

    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || hasTransparency;
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (hasTransparency) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_scale_16(png);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    // 0xAARRGGBB in memory is B, G, R, A on little-endian machines and A, R, G, B otherwise.
    if (littleEndian) {
        png_set_bgr(png);
        if (!hasAlpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    } else {
        if (hasAlpha) png_set_swap_alpha(png);
        if (!hasAlpha) png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * 4) return false;

    std::size_t pitch = 0;
    std::uint8_t* first = (*target)(static_cast<int>(width), static_cast<int>(height), &pitch);
    if (!first || pitch < static_cast<std::size_t>(width) * 4) return false;
    rows->resize(height);
    for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = first + y * pitch;
    png_read_image(png, rows->data());
    png_read_end(png, nullptr);
    return true;
}

bool decodeInto(png_structp png, png_infop info, Source* source, std::uint64_t maxPixels,
                const PngCodec::Target* target, std::vector<png_bytep>* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    return decodeSteps(png, info, source, maxPixels, target, rows);
}

struct Sink {
    std::string* out;
};

void writeToMemory(png_structp png, png_bytep data, std::size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    bool appended = true;
    try {
        sink->out->append(reinterpret_cast<const char*>(data), length);
    } catch (...) {
        appended = false;
    }
    if (!appended) png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

struct WriteStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    WriteStructs() {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
        if (png) info = png_create_info_struct(png);
    }
    ~WriteStructs() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }
    WriteStructs(const WriteStructs&) = delete;
    WriteStructs& operator=(const WriteStructs&) = delete;
};

bool encodeSteps(png_structp png, png_infop info, const Raster* raster, int level, Sink* sink,
                 std::vector<png_bytep>* rows) {
    png_set_write_fn(png, sink, writeToMemory, flushNothing);
    png_set_compression_level(png, level);
    // One cheap filter instead of trying all five on every row: screenshots are written while
    // the app runs.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(raster->width()),
                 static_cast<png_uint_32>(raster->height()), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    if (littleEndian) {
        png_set_bgr(png);
    } else {
        png_set_swap_alpha(png);
    }
    rows->resize(static_cast<std::size_t>(raster->height()));
    for (int y = 0; y < raster->height(); ++y) {
        // libpng only reads the rows it is given.
        (*rows)[static_cast<std::size_t>(y)] =
            reinterpret_cast<png_bytep>(const_cast<std::uint32_t*>(raster->row(y)));
    }
    png_write_image(png, rows->data());
    png_write_end(png, nullptr);
    return true;
}

bool encodeInto(png_structp png, png_infop info, const Raster* raster, int level, Sink* sink,
                std::vector<png_bytep>* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    return encodeSteps(png, info, raster, level, sink, rows);
}

}  // namespace

std::optional<Raster> PngCodec::decodePng(const std::string& bytes, std::uint64_t maxPixels) {
    Raster raster;
    const Target intoRaster = [&raster](int width, int height, std::size_t* pitch) {
        raster = Raster(width, height);
        *pitch = static_cast<std::size_t>(width) * 4;
        return reinterpret_cast<std::uint8_t*>(raster.row(0));
    };
    if (!decodePngInto(bytes, intoRaster, maxPixels)) return std::nullopt;
    return raster;
}

bool PngCodec::decodePngInto(const std::string& bytes, const Target& target,
                             std::uint64_t maxPixels) {
    if (bytes.size() < 8 ||
        png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
        return false;
    }
    try {
        ReadStructs structs;
        if (!structs.info) return false;
        Source source{reinterpret_cast<const png_byte*>(bytes.data()), bytes.size(), 0};
        std::vector<png_bytep> rows;
        return decodeInto(structs.png, structs.info, &source, maxPixels, &target, &rows);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::string PngCodec::encodePng(const Raster& raster, int level) {
    if (level < 0 || level > 9) {
        throw std::invalid_argument("PngCodec: compression level must be 0 to 9");
    }
    if (raster.empty()) return {};
    WriteStructs structs;
    if (!structs.info) return {};
    std::string out;
    Sink sink{&out};
    std::vector<png_bytep> rows;
    if (!encodeInto(structs.png, structs.info, &raster, level, &sink, &rows)) return {};
    return out;
}

bool PngCodec::writePng(const std::string& path, const Raster& raster, int compressionLevel) {
    const std::string png = encodePng(raster, compressionLevel);
    if (png.empty()) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace pf
