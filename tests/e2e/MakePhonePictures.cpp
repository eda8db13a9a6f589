// Writes the pictures of today's phones that the phone_pictures test picks, into a folder:
// make_phone_pictures FOLDER. They are made at run time, row by row, rather than kept in the
// tree: a 108 MP baseline JPEG (12000 x 9000), a progressive 8000 x 6000 JPEG, an 8000 x 6000
// PNG (48 MP), a CMYK JPEG with Adobe's inverted inks, a JPEG with stray bytes before its end
// marker and a small PNG whose image data inflates 4 GiB past its rows.
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tests/unit/intake/TestPictures.hpp"

namespace tp = testpictures;

namespace {

bool write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::cerr << "cannot write " << path.string() << '\n';
    return static_cast<bool>(out);
}

// One row of the upright test picture at any size, as R, G, B bytes.
void uprightRow(int w, int h, int y, std::vector<std::uint8_t>& rgb) {
    rgb.resize(static_cast<std::size_t>(w) * 3);
    for (int x = 0; x < w; ++x) {
        const std::uint32_t c = tp::uprightAt((x + 0.5) / w, (y + 0.5) / h);
        rgb[x * 3] = static_cast<std::uint8_t>(c >> 16);
        rgb[x * 3 + 1] = static_cast<std::uint8_t>(c >> 8);
        rgb[x * 3 + 2] = static_cast<std::uint8_t>(c);
    }
}

// A camera's JPEG of the upright picture, with an EXIF block (orientation 1).
bool writeJpeg(const std::filesystem::path& path, int w, int h, bool progressive) {
    return tp::writeJpegByRows(
        path.string(), w, h, 85, progressive,
        [&](int y, std::vector<std::uint8_t>& row) { uprightRow(w, h, y, row); });
}

bool writePng(const std::filesystem::path& path, int w, int h) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    std::vector<std::uint8_t> row;
    for (int y = 0; y < h; ++y) {
        uprightRow(w, h, y, row);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_phone_pictures FOLDER\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const std::string exif = tp::exifSegment({tp::orientationTag(1)});
    bool ok = writeJpeg(dir / "baseline-108mp.jpg", 12000, 9000, false);
    ok &= writeJpeg(dir / "progressive-48mp.jpg", 8000, 6000, true);
    ok &= writePng(dir / "phone-48mp.png", 8000, 6000);
    // The upright picture in inks: cyan, magenta and yellow for the missing red, green, blue.
    const pf::Raster small = tp::upright(300, 400);
    std::vector<std::uint8_t> inks;
    for (std::uint32_t p : small.pixels()) {
        inks.insert(inks.end(), {static_cast<std::uint8_t>(255 - ((p >> 16) & 0xFF)),
                                 static_cast<std::uint8_t>(255 - ((p >> 8) & 0xFF)),
                                 static_cast<std::uint8_t>(255 - (p & 0xFF)), 0});
    }
    ok &= write(dir / "cmyk.jpg", tp::withSegment(tp::encodeCmykJpeg(inks, 300, 400, false), exif));
    ok &= write(dir / "ycck.jpg", tp::withSegment(tp::encodeCmykJpeg(inks, 300, 400, true), exif));
    ok &= write(dir / "stray-bytes.jpg",
                tp::withStrayBytes(tp::withSegment(tp::encodeJpeg(small), exif)));
    ok &= write(dir / "inflate-bomb.png", tp::inflatingPng(64, 64, 4096));
    return ok ? 0 : 1;
}
