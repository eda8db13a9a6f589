// A contact sheet of PNG pictures: each reduced to a quarter of its size and laid out in a grid
// of the given number of columns, in the order given, on a dark background.
// usage: card_sheet OUT.png COLUMNS IN.png...
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/media/PngCodec.hpp"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: card_sheet OUT.png COLUMNS IN.png...\n");
        return 2;
    }
    // Text that is no number gives 0 and is raised to 1, since the grid below divides by columns.
    const int columns = std::max(1, std::atoi(argv[2]));
    constexpr int F = 4, GAP = 12;
    std::vector<pf::Raster> thumbs;
    int cellW = 0, cellH = 0;
    for (int i = 3; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        auto picture = pf::PngCodec::decodePng(bytes);
        if (!picture) {
            std::fprintf(stderr, "card_sheet: cannot read %s\n", argv[i]);
            return 1;
        }
        // The division drops up to three columns and rows at the right and bottom, which keeps
        // each block read inside the picture: a width of 103 gives 25, reading columns 0 to 99.
        pf::Raster t(picture->width() / F, picture->height() / F);
        for (int y = 0; y < t.height(); ++y) {
            for (int x = 0; x < t.width(); ++x) {
                unsigned sum[4] = {0, 0, 0, 0};
                for (int dy = 0; dy < F; ++dy)
                    for (int dx = 0; dx < F; ++dx) {
                        const std::uint32_t p = picture->row(y * F + dy)[x * F + dx];
                        for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xFF;
                    }
                std::uint32_t out = 0;
                // Sixteen bytes sum to at most 4080, so the rounded-down average stays within 255
                // and cannot spill into the next channel.
                for (int c = 0; c < 4; ++c) out |= (sum[c] / (F * F)) << (8 * c);
                t.row(y)[x] = out;
            }
        }
        // Cells take the largest width and height, so pictures of mixed sizes share one grid.
        cellW = std::max(cellW, t.width());
        cellH = std::max(cellH, t.height());
        thumbs.push_back(std::move(t));
    }
    const int n = static_cast<int>(thumbs.size());
    // Rounds up, so a part-filled last row counts: 7 pictures in 3 columns give 9 / 3 = 3 rows.
    const int rows = (n + columns - 1) / columns;
    pf::Raster sheet(GAP + columns * (cellW + GAP), GAP + rows * (cellH + GAP), 0xFF202020u);
    for (int i = 0; i < n; ++i) {
        // With 3 columns, picture 4 goes to column 1, row 1. A smaller picture sits at the top
        // left of its cell and leaves background around it.
        const int ox = GAP + (i % columns) * (cellW + GAP),
                  oy = GAP + (i / columns) * (cellH + GAP);
        for (int y = 0; y < thumbs[i].height(); ++y)
            std::copy_n(thumbs[i].row(y), thumbs[i].width(), sheet.row(oy + y) + ox);
    }
    return pf::PngCodec::writePng(argv[1], sheet, 6) ? 0 : 1;
}
