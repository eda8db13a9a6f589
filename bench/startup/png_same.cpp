// Whether PNG files hold the same pixels, pair by pair: png_same [--tolerance T] A1 B1 [A2 B2 ...].
// Prints each pair that differs; exit status 0 when none does. With a tolerance, a pair of the
// same size passes when the mean difference of its colour channels is at most T (of 255) and
// no more than 1 % of its pixels differ by over 64 in a channel: pictures drawn from another
// density set differ a little at every edge, but not in what is shown.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

struct Difference {
    double mean = 0;      // of the channels, 0 to 255
    double farShare = 0;  // share of pixels with a channel off by over 64
};

Difference difference(const pf::Raster& a, const pf::Raster& b) {
    Difference d;
    const auto& pa = a.pixels();
    const auto& pb = b.pixels();
    double sum = 0;
    std::size_t far = 0;
    for (std::size_t i = 0; i < pa.size(); ++i) {
        int worst = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const int ca = static_cast<int>((pa[i] >> shift) & 0xFF),
                      cb = static_cast<int>((pb[i] >> shift) & 0xFF);
            sum += std::abs(ca - cb);
            worst = std::max(worst, std::abs(ca - cb));
        }
        far += worst > 64 ? 1 : 0;
    }
    d.mean = pa.empty() ? 0 : sum / (3.0 * static_cast<double>(pa.size()));
    d.farShare = pa.empty() ? 0 : static_cast<double>(far) / static_cast<double>(pa.size());
    return d;
}
}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    double tolerance = -1;
    if (argc > 2 && std::strcmp(argv[1], "--tolerance") == 0) {
        tolerance = std::atof(argv[2]);
        first = 3;
    }
    int differ = 0, pairs = 0;
    double worstMean = 0;
    for (int i = first; i + 1 < argc; i += 2) {
        ++pairs;
        const auto a = pf::PngCodec::decodePng(slurp(argv[i]));
        const auto b = pf::PngCodec::decodePng(slurp(argv[i + 1]));
        if (a && b && *a == *b) continue;
        if (tolerance >= 0 && a && b && a->width() == b->width() && a->height() == b->height()) {
            const Difference d = difference(*a, *b);
            worstMean = std::max(worstMean, d.mean);
            if (d.mean <= tolerance && d.farShare <= 0.01) continue;
            std::printf("differs: %s %s (mean %.2f, %.2f %% far)\n", argv[i], argv[i + 1], d.mean,
                        d.farShare * 100);
        } else {
            std::printf("differs: %s %s\n", argv[i], argv[i + 1]);
        }
        ++differ;
    }
    if (tolerance >= 0)
        std::printf("%d pairs compared within %.2f (largest mean difference %.2f), %d differ\n",
                    pairs, tolerance, worstMean, differ);
    else
        std::printf("%d pairs compared, %d differ\n", pairs, differ);
    return differ == 0 ? 0 : 1;
}
