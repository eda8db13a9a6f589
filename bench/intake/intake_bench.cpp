// Intake of camera photos into a palm slot (220 × 260).
//
// 1. A 12 MP photo: decoding at the smallest DCT scale that still covers the slot, then
//    reducing, against the baseline measured in the same run: decoding in full, then reducing.
//    Prints the median of each, their ratio and the pixels each decode holds at once.
// 2. Whole picks through the intake as the app makes them (the simulated gallery, the EXIF
//    reading, the decoder's worker, the hand-over to the main thread) of a 108 MP baseline JPEG
//    (12000 x 9000) and a progressive 8000 x 6000 one, against a 12 MP pick in the same run:
//    the wall time of each pick and the peak of the heap it takes, as ratios to the 12 MP pick.
//    The photos are written to a temporary folder first, row by row.
#include <malloc.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/screens/picture/view/PictureIntake.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/media/Camera.hpp"
#include "platform/media/Gallery.hpp"
#include "platform/media/JpegDecoder.hpp"
#include "platform/media/MediaItem.hpp"
#include "platform/media/MediaSimulator.hpp"
#include "tests/unit/intake/TestPictures.hpp"

// The heap in use and its peak: every allocation of the program, the C libraries' included,
// goes through these.
namespace {
std::atomic<long long> gLive{0}, gPeak{0};
void grow(void* p) {
    if (!p) return;
    const long long now = gLive.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                          static_cast<long long>(malloc_usable_size(p));
    long long peak = gPeak.load(std::memory_order_relaxed);
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
}
void shrink(void* p) {
    if (p) gLive.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
}
}  // namespace

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
void* malloc(std::size_t size) {
    void* p = __libc_malloc(size);
    grow(p);
    return p;
}
void* calloc(std::size_t n, std::size_t size) {
    void* p = __libc_calloc(n, size);
    grow(p);
    return p;
}
void* realloc(void* old, std::size_t size) {
    shrink(old);
    void* p = __libc_realloc(old, size);
    grow(p ? p : (size ? old : nullptr));
    return p;
}
void free(void* p) {
    shrink(p);
    __libc_free(p);
}
void* memalign(std::size_t alignment, std::size_t size) {
    void* p = __libc_memalign(alignment, size);
    grow(p);
    return p;
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    *out = memalign(alignment, size);
    return *out ? 0 : 12;  // ENOMEM
}
}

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

// A photo-like JPEG of w x h with an EXIF block, written row by row: smooth gradients with
// fine grain, which JPEG encodes like a real photo.
bool writePhoto(const std::string& path, int w, int h, bool progressive) {
    std::uint32_t seed = 99;
    return testpictures::writeJpegByRows(
        path, w, h, 90, progressive, [&](int y, std::vector<std::uint8_t>& row) {
            for (int x = 0; x < w; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int grain = static_cast<int>(seed >> 28) - 8;
                row[x * 3] = static_cast<std::uint8_t>(std::clamp(x * 255 / w + grain, 0, 255));
                row[x * 3 + 1] = static_cast<std::uint8_t>(std::clamp(y * 255 / h + grain, 0, 255));
                row[x * 3 + 2] = static_cast<std::uint8_t>(
                    std::clamp(128 + ((x / 40 + y / 40) % 2) * 60 + grain, 0, 255));
            }
        });
}

struct Pick {
    double ms = 0;
    long long peakBytes = 0;
    int width = 0;
};

// One gallery pick into the left slot, from the tap on Gallery to the reduced picture on the
// main thread.
Pick pick(const std::string& path) {
    PictureIntake intake(kSlotW, kSlotH, pf::Camera::create(), pf::Gallery::create());
    Pick out;
    bool done = false;
    intake.onPicture = [&](int, std::shared_ptr<const pf::Raster> r) {
        out.width = r->width();
        done = true;
    };
    intake.onRefused = [&] { done = true; };
    pf::MediaSimulator::instance().setNextPick({pf::MediaSimulator::Outcome::Picture, path});
    auto& queue = pf::MainThreadQueue::instance();
    const long long before = gLive.load();
    gPeak = before;
    const auto t0 = Clock::now();
    intake.selectFromGallery(0);
    while (!done) {
        queue.drain();
        if (!done) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    out.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    out.peakBytes = gPeak.load() - before;
    return out;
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

    // Whole picks of phone photos; the intake's log lines are not wanted here.
    pf::Log::setEcho(false);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("cupidore-intake-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    struct Photo {
        const char* label;
        std::string path;
        int w, h;
        bool progressive;
    };
    const std::vector<Photo> photos = {
        {"12 MP baseline (4000 x 3000)", (dir / "12mp.jpg").string(), 4000, 3000, false},
        {"108 MP baseline (12000 x 9000)", (dir / "108mp.jpg").string(), 12000, 9000, false},
        {"48 MP progressive (8000 x 6000)", (dir / "progressive.jpg").string(), 8000, 6000, true}};
    for (const Photo& p : photos) {
        if (!writePhoto(p.path, p.w, p.h, p.progressive)) {
            std::fprintf(stderr, "cannot write %s\n", p.path.c_str());
            return 1;
        }
    }
    constexpr int kPicks = 5;
    std::vector<std::vector<double>> times(photos.size());
    std::vector<long long> peaks(photos.size(), 0);
    std::vector<int> widths(photos.size(), 0);
    for (int i = 0; i < kPicks; ++i) {
        for (std::size_t k = 0; k < photos.size(); ++k) {
            const Pick r = pick(photos[k].path);
            times[k].push_back(r.ms);
            peaks[k] = std::max(peaks[k], r.peakBytes);
            widths[k] = r.width;
        }
    }
    std::printf("\ngallery picks into a %d x %d slot through the intake, median of %d picks each\n",
                kSlotW, kSlotH, kPicks);
    const double baseMs = median(times[0]);
    for (std::size_t k = 0; k < photos.size(); ++k) {
        const auto bytes = std::filesystem::file_size(photos[k].path);
        const double ms = median(times[k]);
        // What the decoder must buffer whole, for a progressive file.
        const auto file = pf::MediaItem::readFile(photos[k].path, bytes);
        const auto header = file ? pf::JpegDecoder::readHeader(*file) : std::nullopt;
        const double bufferMiB =
            header ? static_cast<double>(header->coefficientBytes) / (1 << 20) : 0;
        std::printf("  %-32s %6.1f MB file: %8.1f ms (x%5.2f), peak heap %7.1f MiB (x%5.2f)",
                    photos[k].label, static_cast<double>(bytes) / 1e6, ms, ms / baseMs,
                    static_cast<double>(peaks[k]) / (1 << 20),
                    static_cast<double>(peaks[k]) / static_cast<double>(peaks[0]));
        if (bufferMiB > 0) std::printf(", coefficient buffer %.1f MiB", bufferMiB);
        std::printf("%s\n", widths[k] == kSlotW ? "" : "  (not placed!)");
    }
    std::filesystem::remove_all(dir);
    return 0;
}
