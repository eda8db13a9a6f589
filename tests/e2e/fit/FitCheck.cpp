// Whether a screenshot of a surface of any shape shows the canvas whole: fit_check FITTED EXACT
// [...pairs]. EXACT is the same moment on a surface of the canvas's own shape at the same
// scale; FITTED must hold its pixels, centred, and beside them bars of one colour, the
// colour of the canvas's edge (the background). Exit status 0 when every pair passes.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/media/PngCodec.hpp"

namespace {
std::string slurp(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool check(const char* fittedPath, const char* exactPath) {
    const auto fitted = pf::PngCodec::decodePng(slurp(fittedPath));
    const auto exact = pf::PngCodec::decodePng(slurp(exactPath));
    if (!fitted || !exact) {
        std::printf("%s or %s cannot be read\n", fittedPath, exactPath);
        return false;
    }
    const int W = fitted->width(), H = fitted->height(), w = exact->width(), h = exact->height();
    const int ox = (W - w) / 2, oy = (H - h) / 2;
    if (ox < 0 || oy < 0) {
        std::printf("%s: %dx%d cannot hold %dx%d\n", fittedPath, W, H, w, h);
        return false;
    }
    int differ = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            differ += (fitted->pixel(ox + x, oy + y) & 0xFFFFFF) != (exact->pixel(x, y) & 0xFFFFFF);
    // Edges may round differently by a pixel; the picture itself must be the same.
    if (differ > (w + h) * 2) {
        std::printf("%s: %d pixels of the canvas differ from %s\n", fittedPath, differ, exactPath);
        return false;
    }
    // The background: the commonest colour of the canvas's outer columns or rows.
    std::map<std::uint32_t, int> edge;
    const bool side = ox > 0;
    for (int i = 0; i < (side ? h : w); ++i) {
        ++edge[exact->pixel(side ? 0 : i, side ? i : 0) & 0xFFFFFF];
        ++edge[exact->pixel(side ? w - 1 : i, side ? i : h - 1) & 0xFFFFFF];
    }
    std::uint32_t background = 0;
    int most = 0;
    for (const auto& [c, n] : edge)
        if (n > most) most = n, background = c;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Half a pixel of blending at the canvas's border is left out.
            const bool inside = x >= ox - 1 && x <= ox + w && y >= oy - 1 && y <= oy + h;
            if (inside) continue;
            const std::uint32_t c = fitted->pixel(x, y) & 0xFFFFFF;
            if (c != background) {
                std::printf("%s: the bar at (%d, %d) is %06X, not the background %06X\n",
                            fittedPath, x, y, c, background);
                return false;
            }
        }
    std::printf("%s: the canvas whole at (%d, %d), bars of %06X\n", fittedPath, ox, oy, background);
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    bool ok = argc >= 3;
    for (int i = 1; i + 1 < argc; i += 2) ok = check(argv[i], argv[i + 1]) && ok;
    return ok ? 0 : 1;
}
