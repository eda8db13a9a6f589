// Inflating the atlas pages: zlib (what libpng uses) against libdeflate, on the pages' own
// compressed data (their IDAT chunks joined); and the whole decode of each page, by libpng's
// reader and by PngCodec's (libdeflate's where it takes the file): in the same run,
// interleaved.
// usage: inflate_bench [--runs N] PAGE.png...
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/media/PngCodec.hpp"

namespace {
// The clock's starting point is arbitrary, so only differences between two readings mean anything.
double nowMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// PNG stores its integers with the high byte first: 00 00 03 4E reads as 846. Each shifted byte is
// widened to unsigned before the shift, so a top byte of 0x80 or more does not run into a sign
// bit.
std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

struct Page {
    std::string name, file, idat;
    std::size_t raw = 0;  // the filtered rows' size
};

bool readPage(const char* path, Page* page) {
    std::ifstream in(path, std::ios::binary);
    page->file.assign(std::istreambuf_iterator<char>(in), {});
    const auto* p = reinterpret_cast<const unsigned char*>(page->file.data());
    // The signature (8 bytes) and the whole IHDR chunk (8 + 13 + 4) make 33, so the fixed offsets
    // read below lie inside the file.
    if (page->file.size() < 33) return false;
    const std::uint32_t width = be32(p + 16), height = be32(p + 20);
    // Colour type 6 is RGBA, 2 is RGB and 4 is grey with alpha; the others have one channel.
    const int channels = p[25] == 6 ? 4 : p[25] == 2 ? 3 : p[25] == 4 ? 2 : 1;
    // Every row carries one filter byte before its pixels. An 8-bit RGBA page of 846 x 756 gives
    // 756 * (1 + 846 * 4) = 2559060 bytes.
    page->raw = std::size_t{height} * (1 + std::size_t{width} * channels * (p[24] / 8));
    // A chunk is a length, a type, the data and a CRC, 12 bytes besides the data: one with 100
    // bytes of data puts the next 112 further on.
    for (std::size_t at = 8; at + 12 <= page->file.size();) {
        const std::uint32_t length = be32(p + at);
        // The IDAT chunks are pieces of a single zlib stream, so they must be joined in file order
        // before either library can inflate them.
        if (std::memcmp(p + at + 4, "IDAT", 4) == 0) page->idat.append(page->file, at + 8, length);
        at += 12 + length;
    }
    page->name = path;
    return !page->idat.empty();
}

bool inflateZlib(const Page& page, std::vector<unsigned char>& out) {
    // Goes in as the room in the buffer and comes back as the bytes written, so the caller must
    // have sized the buffer to page.raw beforehand.
    uLongf size = out.size();
    return uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(page.idat.data()),
                      page.idat.size()) == Z_OK &&
           size == page.raw;
}

bool inflateDeflate(libdeflate_decompressor* d, const Page& page, std::vector<unsigned char>& out) {
    // Receives the real output size, which lets a short result be told from a full one by the same
    // test as for zlib.
    std::size_t size = 0;
    return libdeflate_zlib_decompress(d, page.idat.data(), page.idat.size(), out.data(), out.size(),
                                      &size) == LIBDEFLATE_SUCCESS &&
           size == page.raw;
}

bool decodeWhole(const Page& page, std::vector<unsigned char>& pixels, bool libpngOnly) {
    const pf::PngCodec::Target target = [&](int w, int h, std::size_t* pitch) {
        // Within one page's runs the size stays the same, so only the first decode has to
        // allocate; later ones reuse the buffer.
        pixels.resize(std::size_t(w) * h * 4);
        *pitch = std::size_t(w) * 4;
        return pixels.data();
    };
    return libpngOnly ? pf::PngCodec::decodePngIntoLibpng(page.file, target)
                      : pf::PngCodec::decodePngInto(page.file, target);
}
}  // namespace

int main(int argc, char** argv) {
    int runs = 15;
    std::vector<Page> pages;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            // At least one run, even for 0 or text that is no number, so that each median has a
            // sample.
            runs = std::max(1, std::atoi(argv[++i]));
            continue;
        }
        Page page;
        if (!readPage(argv[i], &page)) {
            std::fprintf(stderr, "not a PNG with image data: %s\n", argv[i]);
            return 2;
        }
        pages.push_back(std::move(page));
    }
    if (pages.empty()) {
        std::fprintf(stderr, "usage: inflate_bench [--runs N] PAGE.png...\n");
        return 2;
    }
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    std::printf("%d runs each, interleaved, medians (ms)\n", runs);
    std::printf("%-44s %8s %10s %7s %8s %8s %8s %7s\n", "page", "zlib", "libdeflate", "ratio",
                "libpng", "PngCodec", "ratio", "same");
    double sums[4] = {};
    bool allSame = true;
    for (const auto& page : pages) {
        // The inflate buffer is allocated before any timing starts, and the two decoders get
        // separate buffers so that their pixels can be compared afterwards.
        std::vector<unsigned char> out(page.raw), a, b;
        std::vector<double> t[4];
        // The four measurements take turns within each run, so a change in the machine's speed
        // falls on all of them rather than on one.
        for (int r = 0; r < runs; ++r) {
            double t0 = nowMs();
            if (!inflateZlib(page, out)) return 1;
            t[0].push_back(nowMs() - t0);
            t0 = nowMs();
            if (!inflateDeflate(d, page, out)) return 1;
            t[1].push_back(nowMs() - t0);
            t0 = nowMs();
            if (!decodeWhole(page, a, true)) return 1;
            t[2].push_back(nowMs() - t0);
            t0 = nowMs();
            if (!decodeWhole(page, b, false)) return 1;
            t[3].push_back(nowMs() - t0);
        }
        double m[4];
        // Stores the page's median and adds it to the column's total. The last row's ratios
        // therefore come from totals, and slow pages weigh more: 10 to 5 ms and 2 to 2 ms give 7 /
        // 12 = 0.58, not the mean 0.75.
        for (int k = 0; k < 4; ++k) sums[k] += m[k] = median(t[k]);
        const bool same = a == b;
        allSame = allSame && same;
        std::string name = page.name;
        // Keeps the end of a long path, where the file name is: 3 dots and 41 characters fill the
        // column of 44.
        if (name.size() > 44) name = "..." + name.substr(name.size() - 41);
        std::printf("%-44s %8.2f %10.2f %7.2f %8.2f %8.2f %8.2f %7s\n", name.c_str(), m[0], m[1],
                    m[1] / m[0], m[2], m[3], m[3] / m[2], same ? "yes" : "NO");
    }
    std::printf("%-44s %8.2f %10.2f %7.2f %8.2f %8.2f %8.2f %7s\n", "all", sums[0], sums[1],
                sums[1] / sums[0], sums[2], sums[3], sums[3] / sums[2], allSame ? "yes" : "NO");
    std::printf("ratios: libdeflate over zlib, PngCodec over libpng; same: identical pixels\n");
    libdeflate_free_decompressor(d);
    return 0;
}
