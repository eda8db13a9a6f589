/*
 * Feeds PngCodec with PNG bytes from its own encoder, from libpng through writeWithLibpng(), and
 * from chunks put together by hand, then compares the rasters with pixels computed apart from the
 * codec. Damaged, truncated and dishonest files must give an empty optional, not a partial
 * picture. The global operator new is replaced for this program; the pixel cap test clears
 * largestAllocation, turns tracking on around one decode and off again before it checks the
 * figure. Pictures come from fixed seeds, so a failure repeats exactly.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <vector>

#include "platform/media/PngCodec.hpp"
#include "tests/unit/intake/TestPictures.hpp"

// Every operator new of this program reports its size while tracking is on, so a test can see
// that a decoder did not allocate what a header claims.
namespace {
// Turned on just around the decodes being measured, so that allocations by other tests and by the
// test framework do not disturb the figure.
std::atomic<bool> tracking{false};
// The largest single request, not a sum: many small buffers leave it low, while one raster raises
// it at once. It keeps its value between measurements, so it must be set to 0 before each.
std::atomic<std::size_t> largestAllocation{0};
}  // namespace

// The default array form of new forwards here, so vectors and strings are measured as well. Memory
// that a C library takes straight from malloc is not seen.
void* operator new(std::size_t size) {
    if (tracking.load(std::memory_order_relaxed)) {
        std::size_t seen = largestAllocation.load();
        // A failed exchange loads the current value into seen, so the loop ends when this size is
        // stored or another thread has stored one at least as large. A plain store could overwrite
        // a larger size with a smaller one.
        while (seen < size && !largestAllocation.compare_exchange_weak(seen, size)) {
        }
    }
    // malloc(0) may return null, which would look like exhausted memory, while operator new must
    // return a real pointer even for size 0. Hence at least one byte is asked for.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Out of line, so the compiler does not pair an inlined free with the new it came from.
[[gnu::noinline]] void operator delete(void* p) noexcept {
    // The replaced new takes its memory from malloc, so it has to go back through free.
    std::free(p);
}
// The compiler may choose this sized form for a delete, so it must release memory in the same way
// as the unsized one.
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using pf::PngCodec;
using pf::Raster;
namespace tp = testpictures;

namespace {

// The same size gives the same pixels on each call, since the sequence starts from a constant and
// the unsigned arithmetic wraps at 32 bits. Pixels are read as 0xAARRGGBB throughout the tests.
Raster pattern(int width, int height) {
    Raster r(width, height);
    std::uint32_t v = 0x12345678u;
    for (auto& p : r.pixels()) {
        v = v * 1664525u + 1013904223u;  // every byte value, alpha 0 with colour included
        p = v;
    }
    return r;
}

// A PNG written by libpng itself in the format under test, rows given as the file stores them.
struct PngLayout {
    int width;
    int height;
    int bitDepth;
    int colorType;
    bool interlaced;
    // One entry per picture row, packed as in the file but without the filter byte. libpng reads
    // as many bytes as the format implies, so a short row would be read past its end: 3 pixels at
    // 2 bits need 1 byte, 2 pixels of 16-bit RGB need 12.
    std::vector<std::vector<png_byte>> rows;
    std::vector<png_color> palette;
    // May be shorter than the palette; entries past its end are opaque.
    std::vector<png_byte> paletteAlpha;
    bool colorKey = false;
    // Starts as zeros, so a test sets just the channels that differ. It is written to the file
    // only when colorKey is true.
    png_color_16 key{};
    int filters = 0;  // PNG_FILTER_* to allow; 0: libpng's choice
};

// libpng hands over the file in pieces, and the I/O pointer is the string given to
// png_set_write_fn(), so each piece is appended to what came before.
void appendTo(png_structp png, png_bytep data, std::size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

// Takes the layout by non-const reference because libpng wants writable row pointers. On failure
// it records a test failure and returns an empty string, which the caller then passes on to the
// decoder.
std::string writeWithLibpng(PngLayout& layout) {
    std::string out;
    // These pointers refer into layout.rows, which must not be resized until the picture is
    // written.
    std::vector<png_bytep> rows;
    for (auto& row : layout.rows) rows.push_back(row.data());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handler given, libpng reports an error by jumping back here with a nonzero
    // value. This must therefore be set up before the calls below that can fail.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the test picture";
        return {};
    }
    png_set_write_fn(png, &out, appendTo, nullptr);
    png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colorType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    // The palette goes in before the transparency, whose alpha values refer to palette entries by
    // position. Both must be set before png_write_info() writes the header chunks.
    if (!layout.palette.empty()) {
        png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
    }
    if (!layout.paletteAlpha.empty()) {
        png_set_tRNS(png, info, layout.paletteAlpha.data(),
                     static_cast<int>(layout.paletteAlpha.size()), nullptr);
    }
    // A colour key has no alpha table, hence the null pointer and count 0; the one colour in key
    // becomes transparent.
    if (layout.colorKey) png_set_tRNS(png, info, nullptr, 0, &layout.key);
    if (layout.filters) png_set_filter(png, PNG_FILTER_TYPE_BASE, layout.filters);
    png_write_info(png, info);
    // Takes full rows even for an interlaced picture and goes over them once for each pass, so
    // layout.rows has the same shape in both cases.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Pixels are listed row by row from the top. The vector replaces the raster's own, so it must hold
// exactly width * height values.
Raster rasterOf(int width, int height, std::vector<std::uint32_t> pixels) {
    Raster r(width, height);
    r.pixels() = std::move(pixels);
    return r;
}

// A well-formed small file whose header claims an 8-bit RGBA picture of the given size.
std::string claimingPng(std::uint32_t width, std::uint32_t height) {
    // Thirteen bytes: the two sizes, bit depth 8, colour type 6 for RGBA, then zeros for
    // compression, filter method and no interlacing.
    const std::string ihdr = tp::be32(width) + tp::be32(height) + std::string{8, 6, 0, 0, 0};
    // The 64 zero bytes are no valid zlib stream, so decoding fails even when the header is
    // accepted. What differs between sizes is whether the raster gets allocated first.
    return std::string("\x89PNG\r\n\x1a\n", 8) + tp::pngChunk("IHDR", ihdr) +
           tp::pngChunk("IDAT", std::string(64, '\0')) + tp::pngChunk("IEND", "");
}

}  // namespace

// Pixels with alpha 0 are compared with their colour too, so a codec that premultiplied on the way
// would fail here. The levels go from 0 to 9, the highest one accepted.
TEST(PngCodec, RoundTripKeepsEveryPixelExactly) {
    struct Case {
        int width, height, level;
    };
    for (const Case c : {Case{1, 1, 1}, Case{3, 2, 0}, Case{257, 13, 9}, Case{64, 64, 1}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const Raster original = pattern(c.width, c.height);
        const std::string png = PngCodec::encodePng(original, c.level);
        auto decoded = PngCodec::decodePng(png);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, original);
    }
}

TEST(PngCodec, WritePngWritesAFileThatDecodes) {
    const auto path = std::filesystem::temp_directory_path() / "pngcodec-test-shot.png";
    const Raster original = pattern(40, 30);
    ASSERT_TRUE(PngCodec::writePng(path.string(), original));
    std::ifstream in(path, std::ios::binary);
    // The parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Removed before the checks, so that a failed comparison leaves nothing behind and the last
    // exists() call can show that writing an empty raster creates no file.
    std::filesystem::remove(path);
    EXPECT_EQ(PngCodec::decodePng(bytes), original);

    EXPECT_FALSE(PngCodec::writePng("/nonexistent-folder/shot.png", original));
    EXPECT_FALSE(PngCodec::writePng(path.string(), Raster()));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_THROW(PngCodec::encodePng(original, 10), std::invalid_argument);
}

TEST(PngCodec, DecodesEveryStorageFormatToStraightArgb) {
    struct Case {
        const char* name;
        PngLayout layout;
        Raster expected;
    };
    const png_color red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
    // In the palette case the first index sits in the highest bits: 0x18 is 00 01 10 00, indices 0
    // 1 2 and two bits of padding, and 0xC4 is 11 00 01 00, indices 3 0 1. Index 3 has no alpha
    // entry and comes out as opaque white.
    std::vector<Case> cases;
    // 2-bit palette, alpha for the first three entries only: indices 0 1 2 / 3 0 1.
    cases.push_back({"palette with transparency",
                     {3,
                      2,
                      2,
                      PNG_COLOR_TYPE_PALETTE,
                      false,
                      {{0x18}, {0xC4}},
                      {red, green, blue, white},
                      {255, 128, 0}},
                     rasterOf(3, 2,
                              {0xFFFF0000, 0x8000FF00, 0x000000FF,  //
                               0xFFFFFFFF, 0xFFFF0000, 0x8000FF00})});
    // 0xA0 begins with bits 101 and 0x60 with 011; the other five bits of each byte are padding. A
    // 1 becomes 255 in all three channels, a 0 becomes black.
    cases.push_back({"1-bit gray",
                     {3, 2, 1, PNG_COLOR_TYPE_GRAY, false, {{0xA0}, {0x60}}, {}, {}},
                     rasterOf(3, 2,
                              {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF,  //
                               0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF})});
    // The bytes are gray and alpha in turn. The second pixel, gray 200 with alpha 0, must keep its
    // colour as 0x00C8C8C8 and not collapse to 0.
    cases.push_back({"gray with alpha",
                     {2, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, false, {{10, 255, 200, 0}}, {}, {}},
                     rasterOf(2, 1, {0xFF0A0A0A, 0x00C8C8C8})});
    // 16-bit samples b * 257 scale exactly to b.
    cases.push_back({"16-bit colour",
                     {2,
                      1,
                      16,
                      PNG_COLOR_TYPE_RGB,
                      false,
                      {{0x12, 0x12, 0xAB, 0xAB, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x80, 0x01, 0x01}},
                      {},
                      {}},
                     rasterOf(2, 1, {0xFF12ABFF, 0xFF008001})});
    // The first pixel, 0 0 255, equals the key in each channel and gets alpha 0 but keeps its
    // blue. The second differs from it and stays opaque.
    Case keyed{"colour key",
               {2, 1, 8, PNG_COLOR_TYPE_RGB, false, {{0, 0, 255, 1, 2, 3}}, {}, {}},
               rasterOf(2, 1, {0x000000FF, 0xFF010203})};
    keyed.layout.colorKey = true;
    keyed.layout.key.blue = 255;
    cases.push_back(keyed);
    // Interlaced, large enough for all seven passes.
    const Raster source = pattern(19, 11);
    PngLayout interlaced{19, 11, 8, PNG_COLOR_TYPE_RGB_ALPHA, true, {}, {}, {}};
    for (int y = 0; y < source.height(); ++y) {
        std::vector<png_byte> row;
        for (int x = 0; x < source.width(); ++x) {
            const std::uint32_t p = source.pixel(x, y);
            // The raster holds ARGB in one number while the file wants the bytes R, G, B, A. Each
            // cast keeps the low eight bits, so p >> 16 gives red alone.
            row.insert(row.end(), {static_cast<png_byte>(p >> 16), static_cast<png_byte>(p >> 8),
                                   static_cast<png_byte>(p), static_cast<png_byte>(p >> 24)});
        }
        interlaced.rows.push_back(row);
    }
    cases.push_back({"interlaced", interlaced, source});

    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = PngCodec::decodePng(writeWithLibpng(c.layout));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, c.expected);
    }
}

// Plain 8-bit RGB and RGBA files, the kind atlas pages are, go through the faster reader: each
// row filter gives libpng's own pixels; a filter type that does not exist is refused by both.
TEST(PngCodec, EveryRowFilterDecodesAsLibpngDoes) {
    const Raster source = pattern(37, 9);
    // Runs the same bytes through both readers, each into a raster of its own, and returns the two
    // results. An empty optional means that this reader refused the file.
    const auto decodeBoth = [](const std::string& png) {
        std::optional<Raster> ours, theirs;
        for (auto* out : {&ours, &theirs}) {
            Raster r;
            // The decoder calls this with the picture's size and gets back the address of the
            // first row and the distance between rows in bytes. The raster is captured by
            // reference because it has to outlive the callback: its memory is where the pixels go.
            const PngCodec::Target into = [&r](int w, int h, std::size_t* pitch) {
                r = Raster(w, h);
                *pitch = static_cast<std::size_t>(w) * 4;
                return reinterpret_cast<std::uint8_t*>(r.row(0));
            };
            const bool ok = out == &ours ? PngCodec::decodePngInto(png, into)
                                         : PngCodec::decodePngIntoLibpng(png, into);
            // A decode that fails midway may have filled part of r, so r is kept only on success.
            if (ok) *out = std::move(r);
        }
        return std::make_pair(ours, theirs);
    };
    for (const int colorType : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA}) {
        // PNG_ALL_FILTERS lets libpng mix filters between rows. The top row and the left column
        // matter too, as a filter that looks up or left has no neighbour there and takes 0
        // instead.
        for (const int filter : {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                                 PNG_FILTER_PAETH, PNG_ALL_FILTERS}) {
            SCOPED_TRACE("colour type " + std::to_string(colorType) + ", filters " +
                         std::to_string(filter));
            PngLayout layout{37, 9, 8, colorType, false, {}, {}, {}, false, {}, filter};
            Raster expected(37, 9);
            for (int y = 0; y < 9; ++y) {
                std::vector<png_byte> row;
                for (int x = 0; x < 37; ++x) {
                    const std::uint32_t p = source.pixel(x, y);
                    row.insert(row.end(),
                               {static_cast<png_byte>(p >> 16), static_cast<png_byte>(p >> 8),
                                static_cast<png_byte>(p)});
                    if (colorType == PNG_COLOR_TYPE_RGB_ALPHA)
                        row.push_back(static_cast<png_byte>(p >> 24));
                    // An RGB file stores no alpha, so the pattern's own alpha is lost and the
                    // decoder must fill in 255.
                    expected.row(y)[x] = colorType == PNG_COLOR_TYPE_RGB ? p | 0xFF000000u : p;
                }
                layout.rows.push_back(row);
            }
            const auto [ours, theirs] = decodeBoth(writeWithLibpng(layout));
            ASSERT_TRUE(ours.has_value());
            EXPECT_EQ(*ours, expected);
            EXPECT_EQ(ours, theirs);
        }
    }
    // Two rows of a 2 x 2 RGBA picture, the second with filter type 5.
    std::string rows =
        std::string(1, '\0') + std::string(8, '\x40') + '\x05' + std::string(8, '\x40');
    // compressBound() gives the worst case for the 18 bytes, two rows of one filter byte and 8
    // bytes of pixels, so compress() cannot run out of room.
    std::string packed(compressBound(rows.size()), '\0');
    // Goes in as the room available and comes back as the bytes used.
    uLongf packedSize = packed.size();
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                       reinterpret_cast<const Bytef*>(rows.data()), rows.size()),
              Z_OK);
    // Without this the chunk would end in unused zero bytes after the zlib stream, and the file
    // could be refused for those instead of for its filter type.
    packed.resize(packedSize);
    const std::string badFilter =
        std::string("\x89PNG\r\n\x1a\n", 8) +
        tp::pngChunk("IHDR", tp::be32(2) + tp::be32(2) + std::string{8, 6, 0, 0, 0}) +
        tp::pngChunk("IDAT", packed) + tp::pngChunk("IEND", "");
    const auto [ours, theirs] = decodeBoth(badFilter);
    EXPECT_EQ(ours, std::nullopt);
    EXPECT_EQ(theirs, std::nullopt);
}

TEST(PngCodec, TruncatedOrGarbageDataGivesNothing) {
    const std::string png = PngCodec::encodePng(pattern(16, 16));
    // The cuts fall at no data at all, inside the 8-byte signature, just after it, inside the
    // header chunk, at its end (8 + 25 = 33), in the middle, and one byte before the end. The last
    // shows that a file lacking just its final byte is still refused.
    for (std::size_t cut : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{20},
                            std::size_t{33}, png.size() / 2, png.size() - 1}) {
        EXPECT_EQ(PngCodec::decodePng(png.substr(0, cut)), std::nullopt) << "cut at " << cut;
    }
    std::string flipped = png;
    flipped[png.size() / 2] ^= 0x40;  // inside the image data: its checksum no longer matches
    EXPECT_EQ(PngCodec::decodePng(flipped), std::nullopt);
    EXPECT_EQ(PngCodec::decodePng("certainly not a picture"), std::nullopt);
    std::mt19937 random(7);
    // A genuine signature in front, so the noise gets past that first check and reaches the chunk
    // reader.
    std::string noise = png.substr(0, 8);
    for (int i = 0; i < 500; ++i) noise.push_back(static_cast<char>(random()));
    EXPECT_EQ(PngCodec::decodePng(noise), std::nullopt);
}

TEST(PngCodec, MutatedFilesNeverCrash) {
    const Raster original = pattern(24, 9);
    const std::string png = PngCodec::encodePng(original);
    std::mt19937 random(2024);
    // No result is demanded, since a change can land where the file stays readable. The test asks
    // that decoding returns at all, and that a raster it does return has as many pixels as its
    // size says.
    for (int round = 0; round < 300; ++round) {
        std::string bytes = png;
        // One to four bytes are replaced per round; a position may come up twice, or a byte be
        // replaced by its own value.
        for (int flips = 1 + round % 4; flips > 0; --flips) {
            bytes[random() % bytes.size()] = static_cast<char>(random());
        }
        auto decoded = PngCodec::decodePng(bytes);
        if (decoded) {
            EXPECT_GT(decoded->width(), 0);
            EXPECT_EQ(decoded->pixels().size(),
                      static_cast<std::size_t>(decoded->width()) * decoded->height());
        }
    }
}

TEST(PngCodec, PicturesOverThePixelCapAreRefusedBeforeAllocation) {
    const std::string hundred = PngCodec::encodePng(pattern(100, 100));
    // The cap is inclusive: 100 x 100 is 10,000 pixels, refused at 9,999 and accepted at 10,000.
    EXPECT_EQ(PngCodec::decodePng(hundred, 9'999), std::nullopt);
    EXPECT_TRUE(PngCodec::decodePng(hundred, 10'000).has_value());

    // A file of a few bytes whose header claims 30000 x 30000 RGBA: 3.6 GB if believed.
    largestAllocation = 0;
    tracking = true;
    const auto decoded = PngCodec::decodePng(claimingPng(30'000, 30'000));
    tracking = false;
    EXPECT_EQ(decoded, std::nullopt);
    // One MiB leaves room for small working buffers, even a row of 30,000 x 4 = 120,000 bytes, yet
    // is far below the claimed raster.
    EXPECT_LT(largestAllocation.load(), std::size_t{1} << 20);

    // The same lie within the cap is believed, which shows that the tracking sees the raster.
    largestAllocation = 0;
    tracking = true;
    // The result is ignored, as the image data is invalid. What counts is the attempt to allocate
    // 2000 x 2000 x 4 = 16,000,000 bytes in one piece.
    PngCodec::decodePng(claimingPng(2000, 2000));
    tracking = false;
    EXPECT_GE(largestAllocation.load(), std::size_t{2000} * 2000 * 4);
}

TEST(PngCodec, ImageDataPastTheAnnouncedRowsIsRefusedWithoutInflatingIt) {
    // The rows of a 64 x 64 picture and nothing more decode; the same followed by 4 GiB of
    // inflated zeros (a file of 4 MB) is refused as soon as the rows are complete, the whole
    // way and the reducing way alike.
    const auto whole = PngCodec::decodePng(tp::inflatingPng(64, 64, 0));
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->pixel(63, 63), 0x80808080u);
    const std::string bomb = tp::inflatingPng(64, 64, 4096);
    // Deflate shrinks zeros by at most about 1032 to 1, so 4 GiB needs a little over 4 MB. This
    // makes sure the file really holds the extra data.
    EXPECT_GT(bomb.size(), 4'000'000u);
    EXPECT_EQ(PngCodec::decodePng(bomb), std::nullopt);
    EXPECT_EQ(PngCodec::decodePngToCover(bomb, 16, 16), std::nullopt);
    // A large picture with a little extra data, reduced as it is read: refused too.
    EXPECT_TRUE(PngCodec::decodePngToCover(tp::inflatingPng(4000, 3000, 0), 220, 260));
    EXPECT_EQ(PngCodec::decodePngToCover(tp::inflatingPng(4000, 3000, 1), 220, 260), std::nullopt);
}

TEST(PngCodec, AReducedDecodeAveragesEachCellInEveryStorageFormat) {
    // 90 x 61 into a 30 x 20 box: factor 3, 30 x 21 cells, the last row of cells one pixel high.
    // Every format gives the same cells as the whole picture averaged in straight alpha.
    const Raster original = pattern(90, 61);
    for (const bool interlaced : {false, true}) {
        PngLayout layout{90, 61, 8, PNG_COLOR_TYPE_RGB_ALPHA, interlaced, {}, {}, {}, false, {}};
        for (int y = 0; y < 61; ++y) {
            std::vector<png_byte> row;
            for (int x = 0; x < 90; ++x) {
                const std::uint32_t p = original.pixel(x, y);
                row.insert(row.end(),
                           {static_cast<png_byte>(p >> 16), static_cast<png_byte>(p >> 8),
                            static_cast<png_byte>(p), static_cast<png_byte>(p >> 24)});
            }
            layout.rows.push_back(row);
        }
        // A factor of 4 would leave 23 x 16 cells, smaller than the box on both sides, so 3 is the
        // largest whole factor that still covers it.
        const auto reduced = PngCodec::decodePngToCover(writeWithLibpng(layout), 30, 20);
        ASSERT_TRUE(reduced.has_value());
        EXPECT_EQ(reduced->factor, 3);
        EXPECT_EQ(reduced->width, 90);
        ASSERT_EQ(reduced->raster.width(), 30);
        ASSERT_EQ(reduced->raster.height(), 21);
        // The first cell, one in the middle, and the last, which is cut off by the lower edge.
        for (const auto& [cx, cy] : {std::pair{0, 0}, std::pair{17, 9}, std::pair{29, 20}}) {
            std::uint64_t a = 0, r = 0, g = 0, b = 0, n = 0;
            // Cell row 20 starts at y = 60 and is clipped at 61, so the last cell has n = 3 pixels
            // instead of 9.
            for (int y = cy * 3; y < std::min(61, cy * 3 + 3); ++y) {
                for (int x = cx * 3; x < cx * 3 + 3; ++x, ++n) {
                    const std::uint32_t p = original.pixel(x, y), pa = p >> 24;
                    // Colour is weighted by alpha, so a transparent pixel adds nothing to it. An
                    // opaque red and a fully transparent green pixel average to alpha 128 and pure
                    // red.
                    a += pa, r += ((p >> 16) & 0xFF) * pa, g += ((p >> 8) & 0xFF) * pa,
                        b += (p & 0xFF) * pa;
                }
            }
            const std::uint32_t got = reduced->raster.pixel(cx, cy);
            // Adding half the divisor rounds to nearest: alpha 255 over 2 pixels gives (255 + 1) /
            // 2 = 128. The colours are divided by the alpha sum, so a cell chosen here must hold
            // some pixel with alpha above 0.
            EXPECT_EQ(got >> 24, (a + n / 2) / n) << cx << "," << cy << " " << interlaced;
            EXPECT_EQ((got >> 16) & 0xFF, (r + a / 2) / a) << cx << "," << cy;
            EXPECT_EQ((got >> 8) & 0xFF, (g + a / 2) / a) << cx << "," << cy;
            EXPECT_EQ(got & 0xFF, (b + a / 2) / a) << cx << "," << cy;
        }
    }
}
