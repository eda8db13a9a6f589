// Writes the intake's test pictures into a folder: make_test_pictures tests/data/pictures
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/media/PngCodec.hpp"
#include "tests/unit/intake/TestPictures.hpp"

namespace tp = testpictures;

namespace {

bool write(const std::filesystem::path& dir, const std::string& name, const std::string& bytes) {
    std::ofstream out(dir / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::cerr << "cannot write " << (dir / name).string() << '\n';
    return static_cast<bool>(out);
}

// A busy picture, so that its JPEG is large enough to cut in the middle of its data.
pf::Raster busy(int w, int h) {
    pf::Raster r(w, h);
    std::uint32_t seed = 12345;
    for (auto& p : r.pixels()) {
        seed = seed * 1664525u + 1013904223u;
        p = 0xFF000000u | (seed >> 8);
    }
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_test_pictures FOLDER\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    bool ok = true;
    const pf::Raster shown = tp::upright();

    // Each EXIF orientation, stored as a camera stores it.
    for (int o = 1; o <= 8; ++o)
        ok &= write(dir, "orientation-" + std::to_string(o) + ".jpg", tp::orientedJpeg(o, shown));

    const std::string plain = tp::encodeJpeg(shown);
    const std::string sideways = tp::encodeJpeg(tp::storedFor(shown, 6));
    const std::string six = tp::exifSegment({tp::orientationTag(6)});
    // EXIF data without an orientation: used as it is.
    ok &=
        write(dir, "no-orientation.jpg", tp::withSegment(plain, tp::exifSegment({tp::makeTag()})));
    // No EXIF block at all: refused.
    ok &= write(dir, "no-exif.jpg", plain);
    // The bytes of orientation-6.jpg under the names phones and other programs give them.
    ok &= write(dir, "upper-case.JPG", tp::withSegment(sideways, six));
    ok &= write(dir, "spelled.jpeg", tp::withSegment(sideways, six));
    // Smaller than the slot: enlarged. So thin that it would be under a pixel: ignored.
    ok &= write(dir, "small.jpg",
                tp::withSegment(tp::encodeJpeg(tp::upright(60, 80)),
                                tp::exifSegment({tp::orientationTag(1)})));
    ok &= write(dir, "strip.jpg",
                tp::withSegment(tp::encodeJpeg(pf::Raster(3000, 2, tp::RED)),
                                tp::exifSegment({tp::orientationTag(1)})));
    // Bad input: a file cut short, a header claiming 30000 × 30000 on a tiny file, and text.
    const std::string whole =
        tp::withSegment(tp::encodeJpeg(busy(320, 240)), tp::exifSegment({tp::orientationTag(1)}));
    ok &= write(dir, "truncated.jpg", whole.substr(0, whole.size() * 2 / 5));
    ok &= write(dir, "huge-header.jpg",
                tp::withClaimedSize(tp::withSegment(tp::encodeJpeg(tp::upright(16, 16)),
                                                    tp::exifSegment({tp::orientationTag(1)})),
                                    30000, 30000));
    // A progressive file makes the decoder buffer the whole picture: 8000 x 8000 claimed by a
    // file of a few hundred bytes is within the caps but far too short for the blocks it claims.
    ok &= write(dir, "progressive-header.jpg",
                tp::withClaimedSize(tp::withSegment(tp::encodeJpeg(tp::upright(16, 16), 92, true),
                                                    tp::exifSegment({tp::orientationTag(1)})),
                                    8000, 8000));
    ok &= write(dir, "not-a-picture.jpg", "This is a note, not a picture.\n");
    // A PNG with transparency: placed as decoded.
    pf::Raster png = tp::upright(320, 240);
    for (int y = 0; y < png.height(); ++y) {
        for (int x = 0; x < png.width() / 2; ++x) {
            const std::uint32_t alpha = static_cast<std::uint32_t>(255 * x / (png.width() / 2));
            png.setPixel(x, y, (png.pixel(x, y) & 0x00FFFFFFu) | (alpha << 24));
        }
    }
    ok &= write(dir, "picture.png", pf::PngCodec::encodePng(png, 9));
    // Seeds for the intake's fuzz target: a CMYK JPEG with Adobe's inverted inks, and a PNG
    // larger than twice the fuzz target's slot, which is reduced as it is read.
    const pf::Raster tiny = tp::upright(48, 64);
    std::vector<std::uint8_t> inks;
    for (std::uint32_t p : tiny.pixels()) {
        inks.insert(inks.end(), {static_cast<std::uint8_t>(255 - ((p >> 16) & 0xFF)),
                                 static_cast<std::uint8_t>(255 - ((p >> 8) & 0xFF)),
                                 static_cast<std::uint8_t>(255 - (p & 0xFF)), 0});
    }
    ok &= write(dir, "cmyk.jpg",
                tp::withSegment(tp::encodeCmykJpeg(inks, 48, 64, false),
                                tp::exifSegment({tp::orientationTag(6)})));
    ok &= write(dir, "large.png", pf::PngCodec::encodePng(tp::upright(240, 320), 9));
    return ok ? 0 : 1;
}
