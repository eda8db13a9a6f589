// Bad pictures cost no large allocation: every allocation of the process is watched while a
// file is read and decoded as the intake does it (with the slot's cover box), and the largest
// single one must stay small. A real 12 MP photo shows that the watch sees large allocations:
// decoded in full it needs 48 MB at once, DCT-scaled for the slot under 1 MB.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/media/ExifReader.hpp"
#include "platform/media/PictureDecoder.hpp"
#include "tests/unit/intake/TestPictures.hpp"

namespace {

std::atomic<bool> gWatching{false};
std::atomic<std::size_t> gLargest{0};

void note(std::size_t size) {
    if (!gWatching.load(std::memory_order_relaxed)) return;
    std::size_t seen = gLargest.load(std::memory_order_relaxed);
    while (size > seen && !gLargest.compare_exchange_weak(seen, size)) {
    }
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator owns malloc: it tells us of each allocation instead, through its
// interface (declared here: not every compiler ships its header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
namespace {
void onMalloc(const volatile void*, std::size_t size) {
    note(size);
}
void onFree(const volatile void*) {}
[[maybe_unused]] const int kHooks = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
}  // namespace
#else
// Every allocation of the program, C++ and the C libraries alike, goes through these.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* malloc(std::size_t size) {
    note(size);
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
    note(n * size);
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
    note(size);
    return __libc_realloc(p, size);
}
}
#endif

namespace {

const std::string kPictures = std::string(CUPIDORE_SOURCE_DIR) + "/tests/data/pictures/";

struct Watch {
    Watch() {
        gLargest = 0;
        gWatching = true;
    }
    ~Watch() { gWatching = false; }
    std::size_t largest() const { return gLargest.load(); }
};

// The intake's decoding options: the slot picture's box.
pf::PictureDecoder::Options slotOptions() {
    pf::PictureDecoder::Options o;
    o.coverWidth = 220;
    o.coverHeight = 260;
    return o;
}

constexpr std::size_t kSmall = 2u << 20;  // 2 MiB

}  // namespace

TEST(AllocationBound, BadFilesAreRefusedWithoutALargeAllocation) {
    // The header claiming 30000 x 30000 would need 3.6 GB decoded in full, the progressive one
    // claiming 8000 x 8000 a coefficient buffer of 190 MB; the JPEG without EXIF data decodes
    // (the intake refuses it afterwards).
    for (const char* file : {"huge-header.jpg", "progressive-header.jpg", "truncated.jpg",
                             "not-a-picture.jpg", "no-exif.jpg"}) {
        std::size_t largest = 0;
        pf::PictureDecoder::Failure failure;
        {
            Watch watch;
            failure = pf::PictureDecoder::decodeFile(kPictures + file, slotOptions()).failure;
            if (auto bytes =
                    pf::MediaItem::readFile(kPictures + file, pf::ExifReader::MAX_FILE_BYTES))
                (void)pf::ExifReader::parse(*bytes);
            largest = watch.largest();
        }
        if (std::string(file) != "no-exif.jpg") {
            EXPECT_NE(failure, pf::PictureDecoder::Failure::None) << file;
        }
        EXPECT_LT(largest, kSmall) << file;
    }
}

TEST(AllocationBound, APhotoForTheSlotIsDecodedScaledAndTheWatchSeesAFullDecode) {
    const std::string photo =
        testpictures::encodeJpeg(pf::Raster(4000, 3000, testpictures::SKY), 80);
    std::size_t scaled = 0, full = 0;
    {
        Watch watch;
        auto r = pf::PictureDecoder::decodeBytes(photo, slotOptions());
        ASSERT_EQ(r.failure, pf::PictureDecoder::Failure::None);
        EXPECT_EQ(r.raster.width(), 500);
        scaled = watch.largest();
    }
    {
        Watch watch;
        auto r = pf::PictureDecoder::decodeBytes(photo, {});
        ASSERT_EQ(r.failure, pf::PictureDecoder::Failure::None);
        full = watch.largest();
    }
    EXPECT_LT(scaled, kSmall);
    EXPECT_GE(full, 4000u * 3000u * 4u);
}
