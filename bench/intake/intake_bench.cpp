// Intake of a 12 MP camera photo into a palm slot (220 × 260): decoding at the smallest DCT
// scale that still covers the slot, then reducing, against the baseline measured in the same
// run: decoding in full, then reducing. Prints the median of each, their ratio and the pixels
// each decode holds at once.
#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/screens/picture/view/PictureIntake.hpp"
#include "platform/media/JpegDecoder.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kW = 4000, kH = 3000, kSlotW = 220, kSlotH = 260, kRuns = 9;

// A photo-like picture: smooth gradients with fine grain, which JPEG encodes like a real one.
std::string photo() {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(kW) * kH);
    std::uint32_t seed = 99;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = static_cast<int>(seed >> 28) - 8;
            const int r = std::clamp(x * 255 / kW + grain, 0, 255);
            const int g = std::clamp(y * 255 / kH + grain, 0, 255);
            const int b = std::clamp(128 + ((x / 40 + y / 40) % 2) * 60 + grain, 0, 255);
            px[static_cast<std::size_t>(y) * kW + x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    tjhandle h = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(h, reinterpret_cast<const unsigned char*>(px.data()), kW, kW * 4, kH, TJPF_BGRA,
                &out, &size, TJSAMP_420, 90, 0);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    tjFree(out);
    tjDestroy(h);
    return bytes;
}

struct Run {
    double ms;
    long decodedPixels;
};

Run intake(const std::string& jpeg, bool scaled) {
    const auto t0 = Clock::now();
    auto decoded =
        scaled ? pf::JpegDecoder::decode(jpeg, kSlotW, kSlotH) : pf::JpegDecoder::decode(jpeg);
    const pf::Raster reduced = PictureIntake::reduceToFit(decoded.raster, kSlotW, kSlotH);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (reduced.width() != kSlotW)
        std::fprintf(stderr, "unexpected reduced width %d\n", reduced.width());
    return {ms, static_cast<long>(decoded.raster.width()) * decoded.raster.height()};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    const std::string jpeg = photo();
    std::vector<double> full, scaled;
    long fullPixels = 0, scaledPixels = 0;
    // Interleaved, so that both see the same machine.
    for (int i = 0; i < kRuns; ++i) {
        const Run a = intake(jpeg, false), b = intake(jpeg, true);
        full.push_back(a.ms);
        scaled.push_back(b.ms);
        fullPixels = a.decodedPixels;
        scaledPixels = b.decodedPixels;
    }
    const double f = median(full), s = median(scaled);
    std::printf("intake of a %d x %d JPEG (%zu bytes) into a %d x %d slot, median of %d runs\n", kW,
                kH, jpeg.size(), kSlotW, kSlotH, kRuns);
    std::printf("  baseline, full decode + reduction:    %8.2f ms, %ld pixels decoded\n", f,
                fullPixels);
    std::printf("  DCT-scaled decode + reduction:        %8.2f ms, %ld pixels decoded\n", s,
                scaledPixels);
    std::printf("  scaled / full: time %.3f (%.1f times faster), decoded pixels %.4f\n", s / f,
                f / s, static_cast<double>(scaledPixels) / static_cast<double>(fullPixels));
    return 0;
}
