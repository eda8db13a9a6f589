// Screenshots set side by side, for looking at a layout across screen shapes:
// make_contact_sheet OUT.png HEIGHT COLUMNS A.png B.png ... Each picture is scaled to HEIGHT
// pixels high (each pixel the average of the ones it covers), and they are laid out in rows
// of COLUMNS with a gap between, on a dark ground.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/media/PngCodec.hpp"

namespace {

std::string slurp(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Area-averaged scaling by a factor below one.
pf::Raster shrink(const pf::Raster& in, int outW, int outH) {
    pf::Raster out(outW, outH);
    const double sx = static_cast<double>(in.width()) / outW;
    const double sy = static_cast<double>(in.height()) / outH;
    for (int y = 0; y < outH; ++y) {
        const int y0 = static_cast<int>(y * sy),
                  y1 = std::max(y0 + 1, static_cast<int>((y + 1) * sy));
        for (int x = 0; x < outW; ++x) {
            const int x0 = static_cast<int>(x * sx),
                      x1 = std::max(x0 + 1, static_cast<int>((x + 1) * sx));
            double sum[4] = {0, 0, 0, 0};
            int n = 0;
            for (int yy = y0; yy < std::min(y1, in.height()); ++yy) {
                const std::uint32_t* row = in.row(yy);
                for (int xx = x0; xx < std::min(x1, in.width()); ++xx, ++n) {
                    for (int c = 0; c < 4; ++c) sum[c] += (row[xx] >> (8 * c)) & 0xFF;
                }
            }
            std::uint32_t p = 0;
            for (int c = 0; c < 4; ++c)
                p |= static_cast<std::uint32_t>(sum[c] / std::max(n, 1) + 0.5) << (8 * c);
            out.row(y)[x] = p;
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: make_contact_sheet OUT.png HEIGHT COLUMNS A.png ...\n");
        return 2;
    }
    const int height = std::atoi(argv[2]), columns = std::max(1, std::atoi(argv[3]));
    constexpr int GAP = 24;
    std::vector<pf::Raster> shots;
    for (int i = 4; i < argc; ++i) {
        const auto shot = pf::PngCodec::decodePng(slurp(argv[i]));
        if (!shot || shot->height() == 0) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        const int w = std::max(1, shot->width() * height / shot->height());
        shots.push_back(shrink(*shot, w, height));
    }
    const int rows = (static_cast<int>(shots.size()) + columns - 1) / columns;
    std::vector<int> rowWidths(rows, GAP);
    for (std::size_t i = 0; i < shots.size(); ++i) rowWidths[i / columns] += shots[i].width() + GAP;
    const int sheetW = *std::max_element(rowWidths.begin(), rowWidths.end());
    pf::Raster sheet(sheetW, rows * (height + GAP) + GAP, 0xFF202020);
    int x = GAP;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        if (i % columns == 0) x = GAP;
        const int y = GAP + static_cast<int>(i / columns) * (height + GAP);
        for (int r = 0; r < height; ++r)
            std::copy_n(shots[i].row(r), shots[i].width(), sheet.row(y + r) + x);
        x += shots[i].width() + GAP;
    }
    return pf::PngCodec::writePng(argv[1], sheet, 6) ? 0 : 1;
}
