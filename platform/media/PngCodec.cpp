/*
 * Decodes PNG data to 32-bit pixels, checks a PNG's chunks without inflating them, and encodes
 * rasters back to PNG. Both libpng decoding routes fill a Reading and pass it down through read,
 * readInto and readSteps; libpng then calls onHeader, which picks the pixel conversions and the
 * destination, onRow, which stores or sums each row, and onEnd. decodePngInto tries
 * PngDeflateReader first where that is built in. Encoding mirrors this with encodeInto and
 * encodeSteps, collecting the output in a string. In both directions the setjmp sits in a thin
 * function between the owner of the objects and the libpng calls.
 */
#include "platform/media/PngCodec.hpp"

#ifdef CUPIDORE_LIBDEFLATE
#include "platform/media/PngDeflateReader.hpp"
#endif

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

namespace pf {
namespace {

// Decides the byte order asked of libpng in both directions, so that a pixel copied to or from
// memory is a native 0xAARRGGBB integer.
constexpr bool littleEndian = std::endian::native == std::endian::little;

// libpng reports errors by longjmp. The functions between a setjmp and libpng hold no object
// with a destructor while libpng runs, and every such object lives in the caller, so a
// longjmp skips none of them.

void onError(png_structp png, png_const_charp) {
    // libpng requires that an error handler does not return; this lands in the setjmp of readInto
    // or encodeInto, which then returns false.
    png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}

// Owns libpng's two read structures. info stays null when either creation fails, so testing info
// alone is enough. The object lives in read, above the setjmp frame, so its destructor also runs
// after a libpng error.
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

// One decode with libpng's progressive reader, which hands over each row as soon as it is
// inflated and stops inflating once the rows the header announces are complete. Rows come
// pass by pass for an interlaced picture; each pixel is put where its pass places it, so
// neither way needs a second copy of the picture.
struct Reading {
    // The callers set the fields down to the cover size; the callbacks fill in the rest.
    std::uint64_t maxPixels = 0;
    // Where the whole picture goes; for a reduction, the caller's sums per cell.
    const PngCodec::Target* target = nullptr;
    // Four sums per cell: alpha, then red, green and blue each multiplied by alpha. Null means the
    // picture is decoded whole, which onHeader also sets when the factor comes out as 1.
    std::vector<std::uint32_t>* sums = nullptr;
    int coverWidth = 0, coverHeight = 0;

    png_uint_32 width = 0, height = 0;
    bool interlaced = false;
    std::uint8_t* first = nullptr;
    std::size_t pitch = 0;
    int factor = 1, cellsWide = 0, cellsHigh = 0;
    // Counts down in onRow; anything above 0 at the end means the data was cut short.
    std::uint64_t rowsLeft = 0;
    bool ended = false;
};

Reading* readingOf(png_structp png) {
    return static_cast<Reading*>(png_get_progressive_ptr(png));
}

// The largest whole factor (up to 256, which keeps the sums within 32 bits) by which the
// picture can be shrunk and still be as large as the picture fitted into the cover box.
int reductionFactor(png_uint_32 w, png_uint_32 h, int coverWidth, int coverHeight) {
    // Example: 1000 x 500 for a 300 x 300 box gives fit 0.3 and a wanted size of 300 x 150. Factor
    // 3 leaves 334 x 167, still enough; factor 4 would leave 250 x 125, so the result is 3.
    if (coverWidth <= 0 || coverHeight <= 0) return 1;
    const double fit =
        std::min(static_cast<double>(coverWidth) / w, static_cast<double>(coverHeight) / h);
    if (fit >= 1) return 1;
    // The small subtraction absorbs floating-point noise: a product a hair above 300 would
    // otherwise round up to 301 and could cost a whole step of the factor.
    const auto wantW = static_cast<png_uint_32>(std::ceil(w * fit - 1e-9));
    const auto wantH = static_cast<png_uint_32>(std::ceil(h * fit - 1e-9));
    int f = 1;
    while (f < 256 && (w + f) / (f + 1) >= wantW && (h + f) / (f + 1) >= wantH) ++f;
    // The loop tests f + 1 before taking it: (w + f) / (f + 1) is w divided by f + 1 and rounded
    // up, the same count of cells that onHeader computes for the chosen factor.
    return f;
}

void onReadWarning(png_structp png, png_const_charp message) {
    // Image data beyond the announced rows: the file is refused, and read no further.
    if (std::strncmp(message, "Extra compress", 14) == 0) png_longjmp(png, 1);
}

// Called by libpng once the chunks before the image data are read, so a transparency chunk is
// already known here. Every png_error below leaves by longjmp and makes the decode return false.
// The order counts: size checks, conversions, row size, then the destination.
void onHeader(png_structp png, png_infop info) {
    Reading* r = readingOf(png);
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &r->width, &r->height, &bitDepth, &colorType, &interlace, nullptr,
                 nullptr);
    if (r->width == 0 || r->height == 0) png_error(png, "no size");
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the cap.
    if (static_cast<std::uint64_t>(r->width) * r->height > r->maxPixels)
        png_error(png, "over the pixel cap");
    r->interlaced = interlace != PNG_INTERLACE_NONE;

    // A tRNS chunk gives a palette, gray or RGB picture transparency without an alpha channel in
    // its colour type; it is turned into real alpha below, so no filler may be added then.
    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || hasTransparency;
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (hasTransparency) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_scale_16(png);
    // A palette picture has the colour bit set and is skipped here, having been expanded to RGB
    // above.
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    // 0xAARRGGBB in memory is B, G, R, A on little-endian machines and A, R, G, B otherwise.
    if (littleEndian) {
        png_set_bgr(png);
        if (!hasAlpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    } else {
        if (hasAlpha) png_set_swap_alpha(png);
        if (!hasAlpha) png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    }
    // Has to follow all the conversions: it makes png_get_rowbytes report the converted row. The
    // check after it guarantees the 4 bytes per pixel that onRow copies by.
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(r->width) * 4)
        png_error(png, "unexpected row size");

    // The rows to come: the whole picture's, or those of each pass that has any pixels.
    r->rowsLeft = r->interlaced ? 0 : r->height;
    // A narrow picture has passes without columns, for which no row comes. At 4 x 4 the second
    // pass starts at column 4 and is left out, and the remaining passes give 1 + 0 + 1 + 1 + 2 + 2
    // = 7 rows.
    for (int pass = 0; r->interlaced && pass < 7; ++pass) {
        if (PNG_PASS_COLS(r->width, pass) > 0) r->rowsLeft += PNG_PASS_ROWS(r->height, pass);
    }
    if (r->sums) r->factor = reductionFactor(r->width, r->height, r->coverWidth, r->coverHeight);
    if (r->factor == 1) r->sums = nullptr;  // decoded whole
    // When reducing, the target is never asked: the sums, zeroed because onRow adds to them, are
    // the only picture memory until decodePngToCover averages them.
    if (r->sums) {
        r->cellsWide = static_cast<int>((r->width + r->factor - 1) / r->factor);
        r->cellsHigh = static_cast<int>((r->height + r->factor - 1) / r->factor);
        r->sums->assign(static_cast<std::size_t>(r->cellsWide) * r->cellsHigh * 4, 0);
        return;
    }
    // Asked after every check on the header has passed. A null pointer or a pitch shorter than a
    // row ends the decode before any pixel is written.
    r->first = (*r->target)(static_cast<int>(r->width), static_cast<int>(r->height), &r->pitch);
    if (!r->first || r->pitch < static_cast<std::size_t>(r->width) * 4)
        png_error(png, "target refused");
}

// Puts one row where it belongs. Interlace handling is not switched on in libpng, so a row of an
// interlaced picture holds just its pass's pixels and rowNumber counts within that pass.
void onRow(png_structp png, png_bytep row, png_uint_32 rowNumber, int pass) {
    Reading* r = readingOf(png);
    if (!row || r->rowsLeft == 0) return;
    --r->rowsLeft;
    png_uint_32 x0 = 0, dx = 1, y = rowNumber, count = r->width;
    // Example: the pass numbered 3 starts at column 2 and row 0 with steps of 4, so pixel 1 of its
    // row 1 belongs at x = 6, y = 4.
    if (r->interlaced) {
        x0 = PNG_PASS_START_COL(pass), dx = PNG_PASS_COL_OFFSET(pass);
        y = PNG_PASS_START_ROW(pass) + rowNumber * PNG_PASS_ROW_OFFSET(pass);
        count = PNG_PASS_COLS(r->width, pass);
    }
    if (y >= r->height) return;
    if (!r->sums) {
        std::uint8_t* out = r->first + y * r->pitch;
        // True for a picture that is not interlaced and for the last pass, whose rows are
        // complete.
        if (dx == 1) {
            std::memcpy(out, row, static_cast<std::size_t>(count) * 4);
            return;
        }
        for (png_uint_32 i = 0; i < count; ++i)
            std::memcpy(out + static_cast<std::size_t>(x0 + i * dx) * 4, row + i * 4, 4);
        return;
    }
    // Alpha and alpha-weighted colours, summed per cell.
    std::uint32_t* cells =
        r->sums->data() + static_cast<std::size_t>(y / r->factor) * r->cellsWide * 4;
    for (png_uint_32 i = 0; i < count; ++i) {
        std::uint32_t argb;
        // Copied rather than read through a cast pointer, as the row buffer need not be aligned
        // for 32-bit access.
        std::memcpy(&argb, row + i * 4, 4);
        const std::uint32_t a = argb >> 24;
        if (a == 0) continue;
        std::uint32_t* cell = cells + static_cast<std::size_t>((x0 + i * dx) / r->factor) * 4;
        // At the largest factor a sum reaches at most 256 x 256 x 255 x 255 = 4,261,478,400, just
        // under the 32-bit limit of 4,294,967,295.
        cell[0] += a;
        cell[1] += ((argb >> 16) & 0xFF) * a;
        cell[2] += ((argb >> 8) & 0xFF) * a;
        cell[3] += (argb & 0xFF) * a;
    }
}

void onEnd(png_structp png, png_infop) {
    readingOf(png)->ended = true;
}

// Chunks that play no part in the pixels and whose compressed text or profile would only cost
// time: not even read.
constexpr png_byte kIgnoredChunks[] = "iCCP\0iTXt\0tEXt\0zTXt\0sPLT\0eXIf";

bool readSteps(png_structp png, png_infop info, std::string_view bytes, Reading* reading) {
    png_set_error_fn(png, nullptr, onError, onReadWarning);
    // Each name takes 5 bytes with its terminator, the last one using the literal's own: 30 / 5 =
    // 6 names. A name added to the list needs its own \0 separator for this count to hold.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks,
                                static_cast<int>(sizeof kIgnoredChunks / 5));
    png_set_progressive_read_fn(png, reading, onHeader, onRow, onEnd);
    // The whole input goes in with one call, during which all three callbacks run. The const_cast
    // is there for libpng's parameter type.
    png_process_data(png, info, reinterpret_cast<png_bytep>(const_cast<char*>(bytes.data())),
                     bytes.size());
    // Cut short: the rows or the end chunk never came.
    return reading->ended && reading->rowsLeft == 0;
}

bool readInto(png_structp png, png_infop info, std::string_view bytes, Reading* reading) {
    // The frame that calls setjmp must still be active when libpng jumps, which is why the work
    // happens in a call made from here. After a false return the Reading may be partly filled.
    if (setjmp(png_jmpbuf(png))) return false;
    return readSteps(png, info, bytes, reading);
}

bool read(std::string_view bytes, Reading* reading) {
    if (bytes.size() < 8 ||
        png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
        return false;
    }
    try {
        ReadStructs structs;
        if (!structs.info) return false;
        return readInto(structs.png, structs.info, bytes, reading);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

struct Sink {
    std::string* out;
};

// The exception is caught and only noted, so that it does not travel through libpng, and png_error
// is called after the handler has ended: a longjmp out of a catch block would skip its cleanup.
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

// Given explicitly because libpng would otherwise install its stdio flush, which takes the io
// pointer for a FILE.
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

// Returns true whenever it returns at all, since libpng's failures jump to encodeInto. rows
// belongs to the caller, because a jump would skip the destructor of a local vector.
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
    // The reverse of onHeader's conversions: native 0xAARRGGBB words go out as the R, G, B, A
    // bytes a PNG holds.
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

std::optional<Raster> PngCodec::decodePng(std::string_view bytes, std::uint64_t maxPixels) {
    Raster raster;
    // Allocates the raster when the header has been accepted and offers its memory directly, with
    // rows following each other without a gap.
    const Target intoRaster = [&raster](int width, int height, std::size_t* pitch) {
        raster = Raster(width, height);
        *pitch = static_cast<std::size_t>(width) * 4;
        return reinterpret_cast<std::uint8_t*>(raster.row(0));
    };
    if (!decodePngInto(bytes, intoRaster, maxPixels)) return std::nullopt;
    return raster;
}

bool PngCodec::checkStructure(std::string_view bytes, std::uint64_t maxPixels, int* width,
                              int* height) {
    static constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), SIGNATURE, 8) != 0) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto be32 = [p](std::size_t at) {
        return (std::uint32_t{p[at]} << 24) | (std::uint32_t{p[at + 1]} << 16) |
               (std::uint32_t{p[at + 2]} << 8) | std::uint32_t{p[at + 3]};
    };
    std::size_t at = 8;
    bool first = true;
    // 12 bytes are the smallest chunk: length, type and checksum around no data. This also keeps
    // the subtraction in the length check from wrapping below zero.
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = be32(at);
        if (length > bytes.size() - at - 12) return false;
        const std::size_t type = at + 4, data = at + 8;
        // The checksum covers the type and the data but not the length field, hence length + 4
        // bytes from the type on.
        const auto crc = crc32(crc32(0L, Z_NULL, 0), p + type, static_cast<uInt>(length + 4));
        if (crc != be32(data + length)) return false;
        const bool header = std::memcmp(p + type, "IHDR", 4) == 0;
        // Refuses both a first chunk that is not IHDR and a second IHDR later on.
        if (first != header) return false;
        if (header) {
            if (length < 8) return false;
            const std::uint32_t w = be32(data), h = be32(data + 4);
            if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF ||
                std::uint64_t{w} * h > maxPixels)
                return false;
            // Either pointer may be null. The sizes are written as soon as the header passes, so
            // they can be set even when a later chunk makes the result false.
            if (width) *width = static_cast<int>(w);
            if (height) *height = static_cast<int>(h);
        }
        first = false;
        // Steps over the data and its checksum: a header at 8 with 13 bytes of data has its data
        // at 16 and its checksum at 29, so the next chunk starts at 33.
        at = data + length + 4;
        if (std::memcmp(p + type, "IEND", 4) == 0) return true;
    }
    return false;
}

bool PngCodec::decodePngInto(std::string_view bytes, const Target& target,
                             std::uint64_t maxPixels) {
#ifdef CUPIDORE_LIBDEFLATE
    bool asked = false, refused = false;
    // Wraps the target to record whether it was asked and whether it refused, because the caller's
    // target may be asked just once. A failure before asking falls through to libpng, a refusal is
    // final, and any other failure after asking throws.
    const Target once = [&](int width, int height, std::size_t* pitch) {
        asked = true;
        std::uint8_t* first = target(width, height, pitch);
        refused = !first;
        return first;
    };
    if (PngDeflateReader::decode(bytes, once, maxPixels)) return true;
    if (refused) return false;
    if (asked) throw std::logic_error("PngDeflateReader failed after asking for the target");
#endif
    return decodePngIntoLibpng(bytes, target, maxPixels);
}

bool PngCodec::decodePngIntoLibpng(std::string_view bytes, const Target& target,
                                   std::uint64_t maxPixels) {
    Reading reading;
    reading.maxPixels = maxPixels;
    reading.target = &target;
    return read(bytes, &reading);
}

// Sums the picture into cells during the read, then divides them here. With factor 1 the read has
// already filled out.raster through the target, and there is nothing left to average.
std::optional<PngCodec::Reduced> PngCodec::decodePngToCover(std::string_view bytes, int coverWidth,
                                                            int coverHeight,
                                                            std::uint64_t maxPixels) {
    Reduced out;
    std::vector<std::uint32_t> sums;
    const Target intoRaster = [&out](int width, int height, std::size_t* pitch) {
        out.raster = Raster(width, height);
        *pitch = static_cast<std::size_t>(width) * 4;
        return reinterpret_cast<std::uint8_t*>(out.raster.row(0));
    };
    Reading reading;
    reading.maxPixels = maxPixels;
    reading.target = &intoRaster;
    reading.sums = &sums;
    reading.coverWidth = coverWidth;
    reading.coverHeight = coverHeight;
    if (!read(bytes, &reading)) return std::nullopt;
    out.width = static_cast<int>(reading.width);
    out.height = static_cast<int>(reading.height);
    out.factor = reading.factor;
    if (out.factor == 1) return out;
    out.raster = Raster(reading.cellsWide, reading.cellsHigh, 0);
    const int f = reading.factor;
    for (int cy = 0; cy < reading.cellsHigh; ++cy) {
        // Cells at the lower and right edge can be smaller: 1000 columns at factor 3 make 334
        // cells, and the last covers 1000 - 999 = 1 column.
        const std::uint64_t rows = std::min(f, out.height - cy * f);
        std::uint32_t* dst = out.raster.row(cy);
        for (int cx = 0; cx < reading.cellsWide; ++cx) {
            const std::uint32_t* cell =
                sums.data() + (static_cast<std::size_t>(cy) * reading.cellsWide + cx) * 4;
            const std::uint64_t a = cell[0];
            if (a == 0) continue;  // fully transparent
            const std::uint64_t n =
                rows * static_cast<std::uint64_t>(std::min(f, out.width - cx * f));
            // Weighted sums divided by the alpha sum, rounded to nearest; the result cannot exceed
            // 255, so the shifts below do not spill into a neighbouring channel.
            const auto channel = [a](std::uint64_t sum) {
                return static_cast<std::uint32_t>((sum + a / 2) / a);
            };
            // Alpha is averaged over all n pixels, colour over alpha. One opaque red pixel among
            // three transparent ones gives alpha (255 + 2) / 4 = 64 and red 255, where a plain
            // average would darken the red to 64.
            dst[cx] = (static_cast<std::uint32_t>((a + n / 2) / n) << 24) |
                      (channel(cell[1]) << 16) | (channel(cell[2]) << 8) | channel(cell[3]);
        }
    }
    return out;
}

std::string PngCodec::encodePng(const Raster& raster, int level) {
    // Tested before the empty raster, so a bad level throws whatever the picture is.
    if (level < 0 || level > 9) {
        throw std::invalid_argument("PngCodec: compression level must be 0 to 9");
    }
    if (raster.empty()) return {};
    WriteStructs structs;
    if (!structs.info) return {};
    // out, sink and rows are declared here, above encodeInto's setjmp, so they are destroyed
    // normally after a libpng error as well.
    std::string out;
    Sink sink{&out};
    std::vector<png_bytep> rows;
    if (!encodeInto(structs.png, structs.info, &raster, level, &sink, &rows)) return {};
    return out;
}

bool PngCodec::writePng(const std::string& path, const Raster& raster, int compressionLevel) {
    // Encoded before the file is opened: opening with "wb" empties an existing file, which a
    // failed encode therefore leaves untouched.
    const std::string png = encodePng(raster, compressionLevel);
    if (png.empty()) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // fclose stands first so that the file is closed after a short write too; its result counts
    // because buffered bytes may fail to reach the disk only then.
    return std::fclose(file) == 0 && written;
}

}  // namespace pf
