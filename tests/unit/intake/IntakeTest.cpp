// The picture intake's parts: EXIF reading and the orientation rules, turning upright, JPEG
// and PNG decoding with their caps and DCT scaling, drawing and reduction to the slot.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/ExifUtils.hpp"
#include "app/screens/picture/view/PictureIntake.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/media/ExifReader.hpp"
#include "platform/media/JpegDecoder.hpp"
#include "platform/media/PictureDecoder.hpp"
#include "platform/media/PngCodec.hpp"
#include "platform/media/RasterPainter.hpp"
#include "tests/support/PollUntil.hpp"
#include "tests/unit/intake/TestPictures.hpp"

namespace tp = testpictures;

namespace {

const std::string kPictures = std::string(CUPIDORE_SOURCE_DIR) + "/tests/data/pictures/";

std::string fileBytes(const std::string& name) {
    std::ifstream in(kPictures + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::optional<pf::ExifIfdSet> withOrientation(std::optional<std::uint32_t> o) {
    pf::ExifIfdSet set;
    pf::ExifIfdSet::Ifd ifd;
    if (o) ifd.set("Orientation", *o);
    set.setIfd(pf::ExifIfdSet::IFD_0, ifd);
    return set;
}

// Every pixel different, so that any misplaced pixel shows.
pf::Raster numbered(int w, int h) {
    pf::Raster r(w, h);
    for (int i = 0; i < w * h; ++i) r.pixels()[i] = 0xFF000000u | static_cast<std::uint32_t>(i);
    return r;
}

bool near(std::uint32_t a, std::uint32_t b, int tolerance = 24) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF),
                  cb = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > tolerance) return false;
    }
    return true;
}

bool drainUntil(const std::function<bool()>& condition) {
    return test_support::drainUntil(condition);
}

}  // namespace

TEST(ExifUtilsTest, AngleFollowsTheOrientationAndIsUnreadableWithoutTheZerothIfd) {
    struct Case {
        std::optional<std::uint32_t> orientation;
        int angle;
    };
    for (const Case& c : std::vector<Case>{{1, 0},
                                           {3, 180},
                                           {6, 90},
                                           {8, -90},
                                           {2, 0},
                                           {4, 0},
                                           {5, 0},
                                           {7, 0},
                                           {9, 0},
                                           {0, 0},  // a value of 0 counts as absent
                                           {std::nullopt, 0}}) {
        EXPECT_EQ(ExifUtils::getEyeOrientedAngle(withOrientation(c.orientation)), c.angle)
            << "orientation " << c.orientation.value_or(0);
    }
    EXPECT_EQ(ExifUtils::getEyeOrientedAngle(std::nullopt), ExifUtils::UNREADABLE_ANGLE);
    pf::ExifIfdSet onlyExifIfd;
    onlyExifIfd.setIfd(pf::ExifIfdSet::EXIF, pf::ExifIfdSet::Ifd());
    EXPECT_EQ(ExifUtils::getEyeOrientedAngle(onlyExifIfd), -111);
}

TEST(ExifUtilsTest, QuarterAndHalfTurnsMoveEveryPixelWhereTheOrientationSays) {
    const int w = 40, h = 30;
    const pf::Raster picture = numbered(w, h);
    struct Case {
        std::uint32_t o;
        int outW, outH;
        std::function<std::pair<int, int>(int, int)> to;  // where pixel (x, y) goes
    };
    const std::vector<Case> cases = {
        {6, h, w,
         [&](int x, int y) {
             return std::pair{h - 1 - y, x};
         }},
        {8, h, w,
         [&](int x, int y) {
             return std::pair{y, w - 1 - x};
         }},
        {3, w, h,
         [&](int x, int y) {
             return std::pair{w - 1 - x, h - 1 - y};
         }},
    };
    for (const Case& c : cases) {
        const pf::Raster up = ExifUtils::getEyeOrientedBitmap(picture, withOrientation(c.o));
        ASSERT_EQ(up.width(), c.outW) << c.o;
        ASSERT_EQ(up.height(), c.outH) << c.o;
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const auto [tx, ty] = c.to(x, y);
                wrong += up.pixel(tx, ty) != picture.pixel(x, y);
            }
        }
        EXPECT_EQ(wrong, 0) << "orientation " << c.o;
    }
    // Orientation 6: the picture's top edge becomes its right edge.
    const pf::Raster six = ExifUtils::getEyeOrientedBitmap(picture, withOrientation(6));
    for (int x = 0; x < w; ++x) EXPECT_EQ(six.pixel(h - 1, x), picture.pixel(x, 0));
    // Orientation 8: its top edge becomes its left edge.
    const pf::Raster eight = ExifUtils::getEyeOrientedBitmap(picture, withOrientation(8));
    for (int x = 0; x < w; ++x) EXPECT_EQ(eight.pixel(0, w - 1 - x), picture.pixel(x, 0));
}

TEST(ExifUtilsTest, MirroredOtherAndMissingOrientationsLeaveThePictureAsItIs) {
    const pf::Raster picture = numbered(40, 30);
    for (std::optional<std::uint32_t> o : {std::optional<std::uint32_t>(1),
                                           {2},
                                           {4},
                                           {5},
                                           {7},
                                           {9},
                                           std::optional<std::uint32_t>()}) {
        EXPECT_EQ(ExifUtils::getEyeOrientedBitmap(picture, withOrientation(o)), picture)
            << o.value_or(0);
    }
    EXPECT_EQ(ExifUtils::getEyeOrientedBitmap(picture, std::nullopt), picture);
}

TEST(ExifReaderTest, ReadsTheOrientationOfEveryTestPicture) {
    for (int o = 1; o <= 8; ++o) {
        const auto ifds =
            pf::ExifReader::parse(fileBytes("orientation-" + std::to_string(o) + ".jpg"));
        ASSERT_TRUE(ifds) << o;
        ASSERT_NE(ifds->primary(), nullptr);
        EXPECT_EQ(ifds->primary()->value("Orientation"), static_cast<std::uint32_t>(o));
    }
    // Big-endian EXIF data reads the same.
    const std::string big = tp::withSegment(tp::encodeJpeg(pf::Raster(8, 8, tp::RED)),
                                            tp::exifSegment({tp::orientationTag(6)}, true));
    EXPECT_EQ(pf::ExifReader::parse(big)->primary()->value("Orientation"), 6u);
}

TEST(ExifReaderTest, FilesWithoutUsableExifGiveNoIfdSetAndTagsOfZeroCountAsAbsent) {
    const auto plain = fileBytes("no-exif.jpg");
    EXPECT_FALSE(pf::ExifReader::parse(plain));
    EXPECT_FALSE(pf::ExifReader::parse(fileBytes("picture.png")));
    EXPECT_FALSE(pf::ExifReader::parse(fileBytes("not-a-picture.jpg")));
    EXPECT_FALSE(pf::ExifReader::parse(""));

    const auto noOrientation = pf::ExifReader::parse(fileBytes("no-orientation.jpg"));
    ASSERT_TRUE(noOrientation);
    ASSERT_NE(noOrientation->primary(), nullptr);
    EXPECT_FALSE(noOrientation->primary()->value("Orientation"));

    const auto zero = pf::ExifReader::parse(
        tp::withSegment(plain, tp::exifSegment({tp::orientationTag(0), tp::makeTag()})));
    ASSERT_TRUE(zero);
    EXPECT_FALSE(zero->primary()->value("Orientation"));

    // An EXIF segment whose TIFF data is cut short, one that claims to run past the end of the
    // file, and one of nothing but its header.
    const std::string segment = tp::exifSegment({tp::orientationTag(6)});
    std::string cut = segment.substr(0, 14);
    cut[2] = 0, cut[3] = 12;
    EXPECT_FALSE(pf::ExifReader::parse(tp::withSegment(plain, cut)));
    std::string overlong = segment;
    overlong[2] = '\x7F';
    EXPECT_FALSE(pf::ExifReader::parse(plain.substr(0, 2) + overlong));
    EXPECT_FALSE(
        pf::ExifReader::parse(tp::withSegment(plain, std::string("\xFF\xE1\x00\x08Exif\0\0", 10))));
}

TEST(ExifReaderTest, LoadsOffTheMainThreadAndReportsOnIt) {
    pf::ExifReader reader;
    bool done = false;
    reader.load(kPictures + "orientation-6.jpg", [&] { done = true; });
    EXPECT_TRUE(reader.loading());
    ASSERT_TRUE(drainUntil([&] { return done; }));
    ASSERT_TRUE(reader.ifds());
    EXPECT_EQ(reader.ifds()->primary()->value("Orientation"), 6u);

    // A file that cannot be read completes too, without an IFD set.
    done = false;
    reader.load(kPictures + "no-such-file.jpg", [&] { done = true; });
    ASSERT_TRUE(drainUntil([&] { return done; }));
    EXPECT_FALSE(reader.ifds());

    // A reader destroyed before its completion is never called back.
    bool late = false;
    {
        pf::ExifReader gone;
        gone.load(kPictures + "orientation-1.jpg", [&] { late = true; });
    }
    EXPECT_TRUE(drainUntil([] { return pf::MainThreadQueue::instance().pendingWork() == 0; }));
    EXPECT_FALSE(late);
}

TEST(JpegDecoderTest, ChoosesTheSmallestDctScaleThatStillCoversTheBox) {
    using S = pf::JpegDecoder::Scale;
    struct Case {
        int w, h, coverW, coverH;
        S expected;
    };
    for (const Case& c : std::vector<Case>{
             {4000, 3000, 220, 260, {1, 8}},  // 500 x 375 still covers 220 x 165
             {300, 400, 220, 260, {3, 4}},    // 5/8 gives 188 x 250, under 195 x 260
             {400, 300, 260, 220, {3, 4}},
             {1760, 2080, 220, 260, {1, 8}},  // exactly eight times the box
             {1700, 2000, 220, 260, {1, 4}},  // 1/8 would fall short of 220 wide
             {100, 100, 220, 260, {1, 1}},    // smaller than the box: full size
             {3000, 2, 220, 260, {1, 8}},
             {4000, 3000, 0, 0, {1, 1}},  // no box: full size
         }) {
        EXPECT_EQ(pf::JpegDecoder::scaleToCover(c.w, c.h, c.coverW, c.coverH), c.expected)
            << c.w << "x" << c.h;
    }
}

TEST(JpegDecoderTest, DecodesScaledOpaquePixelsAndRefusesBadHeadersFirst) {
    const std::string jpeg = tp::encodeJpeg(tp::upright(300, 400));
    auto full = pf::JpegDecoder::decode(jpeg);
    ASSERT_EQ(full.status, pf::JpegDecoder::Status::Ok);
    EXPECT_EQ(full.raster.width(), 300);
    EXPECT_TRUE(near(full.raster.pixel(150, 20), tp::RED));
    EXPECT_TRUE(near(full.raster.pixel(10, 10), tp::GREEN));
    for (std::uint32_t p : full.raster.pixels()) ASSERT_EQ(p >> 24, 0xFFu);

    auto scaled = pf::JpegDecoder::decode(jpeg, 110, 130);
    ASSERT_EQ(scaled.status, pf::JpegDecoder::Status::Ok);
    EXPECT_EQ(scaled.scale, (pf::JpegDecoder::Scale{3, 8}));
    EXPECT_EQ(scaled.raster.width(), 113);
    EXPECT_EQ(scaled.raster.height(), 150);
    EXPECT_TRUE(near(scaled.raster.pixel(56, 8), tp::RED));

    // A header claiming 30000 x 30000 is refused from the header; one claiming no size, and a
    // file cut short, are not decodable.
    EXPECT_EQ(pf::JpegDecoder::decode(fileBytes("huge-header.jpg")).status,
              pf::JpegDecoder::Status::TooLarge);
    const auto huge = pf::JpegDecoder::readHeader(fileBytes("huge-header.jpg"));
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->width, 30000);
    EXPECT_FALSE(pf::JpegDecoder::readHeader(tp::withClaimedSize(jpeg, 0, 0)));
    // A progressive file buffers every coefficient (128 bytes a block: 1000 x 1000 blocks of
    // luma and two 500 x 500 of chroma at 8000 x 8000 4:2:0), held to its own cap. A file far
    // too short for the blocks it claims is not decodable, before anything is allocated.
    const std::string progressiveClaim = fileBytes("progressive-header.jpg");
    const auto progressive = pf::JpegDecoder::readHeader(progressiveClaim);
    ASSERT_TRUE(progressive);
    EXPECT_TRUE(progressive->buffered);
    EXPECT_EQ(progressive->coefficientBytes, 192'000'000u);
    EXPECT_EQ(pf::JpegDecoder::decode(progressiveClaim).status,
              pf::JpegDecoder::Status::NotDecodable);
    EXPECT_EQ(pf::JpegDecoder::decode(progressiveClaim, 0, 0, 1u << 30, 100u << 20).status,
              pf::JpegDecoder::Status::TooLarge);
    EXPECT_FALSE(pf::JpegDecoder::readHeader(jpeg)->buffered);
    const std::string smallProgressive = tp::encodeJpeg(tp::upright(300, 400), 90, true);
    const auto small = pf::JpegDecoder::decode(smallProgressive, 110, 130);
    ASSERT_EQ(small.status, pf::JpegDecoder::Status::Ok);
    EXPECT_EQ(small.raster.width(), 113);
    // The cap is on what the decoder holds: exactly the header's count passes, a byte less not.
    const std::uint64_t buffer = pf::JpegDecoder::readHeader(smallProgressive)->coefficientBytes;
    EXPECT_EQ(pf::JpegDecoder::decode(smallProgressive, 0, 0, 1u << 30, buffer).status,
              pf::JpegDecoder::Status::Ok);
    EXPECT_EQ(pf::JpegDecoder::decode(smallProgressive, 0, 0, 1u << 30, buffer - 1).status,
              pf::JpegDecoder::Status::TooLarge);
    EXPECT_EQ(pf::JpegDecoder::decode(fileBytes("truncated.jpg")).status,
              pf::JpegDecoder::Status::NotDecodable);
    EXPECT_EQ(pf::JpegDecoder::decode(jpeg.substr(0, jpeg.size() / 2)).status,
              pf::JpegDecoder::Status::NotDecodable);
    EXPECT_EQ(pf::JpegDecoder::decode("").status, pf::JpegDecoder::Status::NotDecodable);
    // The cap is the caller's.
    EXPECT_EQ(pf::JpegDecoder::decode(jpeg, 0, 0, 300 * 400 - 1).status,
              pf::JpegDecoder::Status::TooLarge);
}

TEST(JpegDecoderTest, TakesThePhotosOfTodaysPhonesAndRefusesLargerClaimsFromTheHeader) {
    // Claims on a tiny file: up to 256 MP (a 200 MP phone photo is 16320 x 12240) the header
    // passes and the file is found too short; beyond, it is refused as too large.
    const std::string tiny = tp::encodeJpeg(tp::upright(16, 16));
    struct Case {
        int w, h;
        pf::JpegDecoder::Status status;
    };
    for (const Case& c : std::vector<Case>{{12000, 9000, pf::JpegDecoder::Status::NotDecodable},
                                           {16320, 12240, pf::JpegDecoder::Status::NotDecodable},
                                           {16000, 16000, pf::JpegDecoder::Status::NotDecodable},
                                           {16001, 16000, pf::JpegDecoder::Status::TooLarge},
                                           {30000, 30000, pf::JpegDecoder::Status::TooLarge}}) {
        EXPECT_EQ(pf::JpegDecoder::decode(tp::withClaimedSize(tiny, c.w, c.h), 220, 260).status,
                  c.status)
            << c.w << "x" << c.h;
    }
}

TEST(JpegDecoderTest, CmykAndYcckComeOutAsRgbAdobesInvertedInksIncluded) {
    // Five bands of 16 pixels: red (magenta and yellow ink), green, blue, black and no ink.
    struct Band {
        std::uint8_t c, m, y, k;
        std::uint32_t rgb;
    };
    const std::vector<Band> bands = {{0, 255, 255, 0, 0xFFFF0000},
                                     {255, 0, 255, 0, 0xFF00FF00},
                                     {255, 255, 0, 0, 0xFF0000FF},
                                     {0, 0, 0, 255, 0xFF000000},
                                     {0, 0, 0, 0, 0xFFFFFFFF}};
    const int w = 16 * static_cast<int>(bands.size()), h = 16;
    std::vector<std::uint8_t> inks;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Band& b = bands[static_cast<std::size_t>(x / 16)];
            inks.insert(inks.end(), {b.c, b.m, b.y, b.k});
        }
    }
    struct Kind {
        bool ycck, adobe;
    };
    for (const Kind k : {Kind{false, true}, Kind{false, false}, Kind{true, true}}) {
        const std::string jpeg = tp::encodeCmykJpeg(inks, w, h, k.ycck, k.adobe);
        const auto full = pf::JpegDecoder::decode(jpeg);
        ASSERT_EQ(full.status, pf::JpegDecoder::Status::Ok) << k.ycck << k.adobe;
        const auto eighth = pf::JpegDecoder::decode(jpeg, 10, 2);
        ASSERT_EQ(eighth.status, pf::JpegDecoder::Status::Ok) << k.ycck << k.adobe;
        EXPECT_EQ(eighth.raster.width(), w / 8);
        for (std::size_t i = 0; i < bands.size(); ++i) {
            const int x = static_cast<int>(i) * 16 + 8;
            EXPECT_TRUE(near(full.raster.pixel(x, 8), bands[i].rgb, 12))
                << std::hex << full.raster.pixel(x, 8) << " band " << i << " ycck " << k.ycck
                << " adobe " << k.adobe;
            EXPECT_TRUE(near(eighth.raster.pixel(x / 8, 1), bands[i].rgb, 12)) << i;
        }
    }
}

TEST(JpegDecoderTest, WarningsAfterWhichThePictureIsWholeAreNoFailure) {
    for (const bool progressive : {false, true}) {
        const std::string jpeg = tp::encodeJpeg(tp::upright(300, 400), 90, progressive);
        const auto plain = pf::JpegDecoder::decode(jpeg, 110, 130);
        ASSERT_EQ(plain.status, pf::JpegDecoder::Status::Ok);
        EXPECT_EQ(plain.warnings, 0);
        // Stray bytes before the end marker: a warning, and the very same picture.
        const auto stray = pf::JpegDecoder::decode(tp::withStrayBytes(jpeg), 110, 130);
        ASSERT_EQ(stray.status, pf::JpegDecoder::Status::Ok) << progressive;
        EXPECT_GE(stray.warnings, 1);
        EXPECT_EQ(stray.raster, plain.raster);
        // Data lost: the file cut short, or an end marker in the middle of the picture data.
        const std::size_t middle = jpeg.size() * 2 / 3;
        for (const std::string& lost :
             {jpeg.substr(0, middle), jpeg.substr(0, middle) + "\xFF\xD9",
              jpeg.substr(0, middle) + "\xFF\xD9" + jpeg.substr(middle)}) {
            EXPECT_EQ(pf::JpegDecoder::decode(lost, 110, 130).status,
                      pf::JpegDecoder::Status::NotDecodable)
                << progressive << " " << lost.size();
        }
    }
}

TEST(JpegDecoderTest, AProgressiveFileOfMoreScansThanTheLimitIsRefused) {
    // A 16 x 16 grey picture sent coefficient by coefficient: the DC scan, then each of the 63
    // AC coefficients in a first scan at point transform `al` and `al` refinements.
    const auto withScans = [](int al) {
        std::vector<jpeg_scan_info> scans;
        scans.push_back({1, {0, 0, 0, 0}, 0, 0, 0, 0});
        for (int k = 1; k < 64; ++k) {
            for (int a = al; a >= 0; --a)
                scans.push_back({1, {0, 0, 0, 0}, k, k, a == al ? 0 : a + 1, a});
        }
        jpeg_compress_struct cinfo{};
        jpeg_error_mgr err{};
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_compress(&cinfo);
        unsigned char* out = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&cinfo, &out, &size);
        cinfo.image_width = cinfo.image_height = 16;
        cinfo.input_components = 1;
        cinfo.in_color_space = JCS_GRAYSCALE;
        jpeg_set_defaults(&cinfo);
        cinfo.scan_info = scans.data();
        cinfo.num_scans = static_cast<int>(scans.size());
        jpeg_start_compress(&cinfo, TRUE);
        std::vector<std::uint8_t> row(16);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) row[x] = static_cast<std::uint8_t>(x * 16 + y);
            JSAMPROW rows[] = {row.data()};
            jpeg_write_scanlines(&cinfo, rows, 1);
        }
        jpeg_finish_compress(&cinfo);
        std::string bytes(reinterpret_cast<const char*>(out), size);
        jpeg_destroy_compress(&cinfo);
        std::free(out);
        return std::make_pair(bytes, scans.size());
    };
    const auto [fewer, fewerScans] = withScans(6);  // 442 scans
    const auto [more, moreScans] = withScans(8);    // 568 scans
    ASSERT_LE(fewerScans, static_cast<std::size_t>(pf::JpegDecoder::MAX_SCANS));
    ASSERT_GT(moreScans, static_cast<std::size_t>(pf::JpegDecoder::MAX_SCANS));
    const auto decoded = pf::JpegDecoder::decode(fewer);
    ASSERT_EQ(decoded.status, pf::JpegDecoder::Status::Ok);
    EXPECT_TRUE(near(decoded.raster.pixel(8, 8), 0xFF888888, 8));
    EXPECT_EQ(pf::JpegDecoder::decode(more).status, pf::JpegDecoder::Status::NotDecodable);
}

TEST(PictureDecoderTest, TellsJpegFromPngByContentAndChecksEachCap) {
    pf::PictureDecoder::Options options;
    using F = pf::PictureDecoder::Failure;
    // A JPEG named .jpeg, a PNG with its transparency.
    EXPECT_EQ(pf::PictureDecoder::decodeFile(kPictures + "spelled.jpeg", options).failure, F::None);
    const auto png = pf::PictureDecoder::decodeFile(kPictures + "picture.png", options);
    ASSERT_EQ(png.failure, F::None);
    EXPECT_EQ(png.raster.width(), 320);
    EXPECT_EQ(png.raster.pixel(0, 100) >> 24, 0u);
    EXPECT_EQ(png.raster.pixel(300, 100) >> 24, 0xFFu);

    EXPECT_EQ(pf::PictureDecoder::decodeFile(kPictures + "not-a-picture.jpg", options).failure,
              F::NotDecodable);
    EXPECT_EQ(pf::PictureDecoder::decodeFile(kPictures + "truncated.jpg", options).failure,
              F::NotDecodable);
    EXPECT_EQ(pf::PictureDecoder::decodeFile(kPictures + "huge-header.jpg", options).failure,
              F::TooLarge);
    EXPECT_EQ(pf::PictureDecoder::decodeFile(kPictures + "no-such-file.jpg", options).failure,
              F::Unreadable);
    EXPECT_EQ(pf::PictureDecoder::decodeFile(kPictures, options).failure, F::Unreadable);

    // A PNG header over the cap is refused before decoding; a file over the byte cap unread.
    std::string hugePng = pf::PngCodec::encodePng(pf::Raster(4, 4, tp::RED));
    hugePng[16] = hugePng[20] = '\x7F';
    EXPECT_EQ(pf::PictureDecoder::decodeBytes(hugePng, options).failure, F::TooLarge);
    options.maxFileBytes = 100;
    EXPECT_EQ(pf::PictureDecoder::decodeFile(kPictures + "orientation-1.jpg", options).failure,
              F::TooLarge);
}

TEST(PictureDecoderTest, APngLargerThanTheBoxIsReducedAsItIsRead) {
    // 2000 x 1500 for a 220 x 260 box: fitted, 220 x 165; the largest whole factor that keeps
    // at least that is 9 (223 x 167). A transparent left half stays transparent.
    pf::Raster picture = tp::upright(2000, 1500);
    for (int y = 0; y < 1500; ++y) {
        for (int x = 0; x < 1000; ++x) picture.setPixel(x, y, picture.pixel(x, y) & 0x00FFFFFFu);
    }
    pf::PictureDecoder::Options options;
    options.coverWidth = 220;
    options.coverHeight = 260;
    const auto png = pf::PictureDecoder::decodeBytes(pf::PngCodec::encodePng(picture), options);
    ASSERT_EQ(png.failure, pf::PictureDecoder::Failure::None);
    EXPECT_EQ(png.width, 2000);
    EXPECT_EQ(png.height, 1500);
    EXPECT_DOUBLE_EQ(png.scale, 1.0 / 9);
    EXPECT_EQ(png.raster.width(), 223);
    EXPECT_EQ(png.raster.height(), 167);
    EXPECT_EQ(png.raster.pixel(50, 80) >> 24, 0u);
    EXPECT_TRUE(near(png.raster.pixel(150, 8), tp::RED, 2));
    EXPECT_TRUE(near(png.raster.pixel(200, 160), tp::SKY, 2));
    // Reduced to the slot from there, it has the size the file's own size gives.
    const pf::Raster slot =
        PictureIntake::reduceToFit(png.raster, png.scale, png.width, png.height, 220, 260);
    EXPECT_EQ(slot.width(), 220);
    EXPECT_EQ(slot.height(), 165);
    // Without a box, or smaller than it, the picture is decoded whole.
    EXPECT_EQ(pf::PictureDecoder::decodeFile(kPictures + "picture.png", options).raster.width(),
              320);
}

TEST(PictureDecoderTest, HandsItsResultOverOnTheMainThreadOnlyForTheLatestLoad) {
    pf::PictureDecoder decoder;
    std::vector<std::string> seen;
    auto item = pf::MediaItem::fromPath(kPictures + "orientation-1.jpg");
    decoder.load(
        item, {},
        [](pf::PictureDecoder::Result r) {
            return pf::Raster(r.raster.width() / 10, r.raster.height() / 10);
        },
        [&](std::shared_ptr<const pf::Raster> r) {
            seen.push_back("first " + std::to_string(r->width()));
        },
        [&](pf::PictureDecoder::Failure) { seen.push_back("first failed"); });
    // Started again before the first came back: only the second reports.
    decoder.load(
        pf::MediaItem::fromPath(kPictures + "truncated.jpg"), {}, {},
        [&](std::shared_ptr<const pf::Raster>) { seen.push_back("second"); },
        [&](pf::PictureDecoder::Failure f) {
            seen.push_back(f == pf::PictureDecoder::Failure::NotDecodable ? "second failed" : "?");
        });
    EXPECT_TRUE(seen.empty());
    ASSERT_TRUE(drainUntil([&] { return !decoder.loading(); }));
    EXPECT_EQ(seen, std::vector<std::string>{"second failed"});

    decoder.load(
        item, {},
        [](pf::PictureDecoder::Result r) {
            return pf::Raster(r.raster.width() / 10, r.raster.height() / 10);
        },
        [&](std::shared_ptr<const pf::Raster> r) {
            seen.push_back("third " + std::to_string(r->width()));
        },
        {});
    ASSERT_TRUE(drainUntil([&] { return !decoder.loading(); }));
    EXPECT_EQ(seen.back(), "third 30");
    ASSERT_TRUE(decoder.picture());
    EXPECT_EQ(decoder.picture()->width(), 30);
}

TEST(RasterPainterTest, SmoothedShrinkAveragesAndKeepsStraightAlpha) {
    // A 2 x 2 checkerboard shrunk to one pixel is its average.
    pf::Raster checker(2, 2);
    checker.pixels() = {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000};
    pf::Raster one(1, 1, 0);
    pf::RasterPainter::draw(one, checker, pf::AffineMatrix::scale(0.5, 0.5), true);
    EXPECT_TRUE(near(one.pixel(0, 0), 0xFF808080, 1));

    // Half-transparent red over a transparent target stays half-transparent red; averaged with
    // fully transparent pixels it keeps its colour, not a darkened one.
    pf::Raster half(4, 4, 0x80FF0000);
    pf::Raster target(2, 2, 0);
    pf::RasterPainter::draw(target, half, pf::AffineMatrix::scale(0.5, 0.5), true);
    EXPECT_TRUE(near(target.pixel(1, 1), 0x80FF0000, 1));
    pf::Raster mixed(2, 1);
    mixed.pixels() = {0xFFFF0000, 0x0000FF00};
    pf::Raster mixedOut(1, 1, 0);
    pf::RasterPainter::draw(mixedOut, mixed, pf::AffineMatrix::scale(0.5, 1), true);
    EXPECT_TRUE(near(mixedOut.pixel(0, 0), 0x80FF0000, 1));

    // Opaque over opaque replaces; pixels outside the drawn picture are left alone.
    pf::Raster wide(4, 1, 0xFF0000FF);
    pf::RasterPainter::draw(wide, pf::Raster(1, 1, 0xFF00FF00), pf::AffineMatrix::scale(2, 1),
                            false);
    EXPECT_EQ(wide.pixels(),
              (std::vector<std::uint32_t>{0xFF00FF00, 0xFF00FF00, 0xFF0000FF, 0xFF0000FF}));
}

TEST(PictureIntakeTest, ReductionFitsTheSlotBoxWholeWithProportionsKept) {
    struct Case {
        int w, h, outW, outH;
    };
    for (const Case& c : std::vector<Case>{{300, 400, 195, 260},
                                           {400, 300, 220, 165},
                                           {220, 260, 220, 260},
                                           {60, 80, 195, 260},  // smaller: enlarged
                                           {1100, 1300, 220, 260},
                                           {3000, 2, 0, 0}}) {  // under a pixel high: none
        const pf::Raster out = PictureIntake::reduceToFit(pf::Raster(c.w, c.h, tp::BLUE), 220, 260);
        EXPECT_EQ(out.width(), c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(out.height(), c.outH) << c.w << "x" << c.h;
        // Every pixel is covered by the picture.
        for (std::uint32_t p : out.pixels()) ASSERT_TRUE(near(p, tp::BLUE, 1));
    }
}

TEST(PictureIntakeTest, AJpegIsToldByItsFirstBytesElseByItsTypeInAnyCase) {
    const std::optional<bool> unread;
    const struct {
        std::optional<bool> signature;
        const char* type;
        bool jpeg;
    } cases[] = {
        // The first bytes decide whatever the type says.
        {true, ".png", true},
        {true, "", true},
        {false, ".jpg", false},
        {false, ".JPG", false},
        {true, ".JPG", true},
        // Unread: the type, in any case, with or without its dot.
        {unread, ".jpg", true},
        {unread, "jpg", true},
        {unread, ".JPG", true},
        {unread, ".jpeg", true},
        {unread, ".Jpeg", true},
        {unread, ".jpe", true},
        {unread, ".JFIF", true},
        {unread, ".png", false},
        {unread, "", false},
        {unread, ".", false},
        {unread, ".jpgx", false},
        {unread, ".png.jpg.x", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PictureIntake::isJpeg(c.signature, c.type), c.jpeg)
            << (c.signature ? (*c.signature ? "signature " : "no signature ") : "unread ")
            << c.type;
    }
    EXPECT_TRUE(pf::ExifReader::hasJpegSignature("\xFF\xD8\xFF\xE1"));
    EXPECT_FALSE(pf::ExifReader::hasJpegSignature("\xFF\xD8"));
    EXPECT_FALSE(pf::ExifReader::hasJpegSignature("\x89PNG\r\n"));
}
