/*
 * Checks how pictures get into the store by name, how a density set is chosen, and how atlas pages
 * are decoded in stages. Loading a folder makes its pictures known by name and size, but only the
 * pages asked for first have pixels by the time it reports completion. The others are decoded when
 * whenReady asks, either before the call returns or through completions on the shared main-thread
 * queue, which the tests must drain themselves. The last test covers the PNG structure check on
 * its own.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/display/AssetStore.hpp"
#include "platform/media/PngCodec.hpp"
#include "tests/support/TempDir.hpp"

using namespace pf;

TEST(AssetStore, PrefixListsAreInNameOrderIgnoringCase) {
    AssetStore store;
    auto data = TextureData::blank(4, 4);
    for (const char* n : {"Frame-10", "frame-02", "Frame-01", "Heart", "Frame-2b"}) {
        auto t = std::make_shared<Texture>(data);
        t->setName(n);
        store.addTexture(n, t);
    }
    // Letter case is ignored for the order but not for the prefix, so frame-02 is left out. Digits
    // compare as characters, which puts 10 before 2b.
    EXPECT_EQ(store.getTextureNames("Frame-"),
              (std::vector<std::string>{"Frame-01", "Frame-10", "Frame-2b"}));
    EXPECT_EQ(store.getTextures("Frame-").size(), 3u);
    EXPECT_TRUE(store.getTextures("Nope").empty());
    EXPECT_EQ(store.getTexture("Missing"), nullptr);
    EXPECT_NE(store.getTexture("Heart"), nullptr);
}

TEST(AssetStore, AtlasRegionsBecomeNamedPicturesAtTheAtlasScale) {
    AssetStore store;
    auto data = TextureData::blank(30, 20);
    ASSERT_TRUE(
        store.addAtlas(R"({"image":"a.png","scale":1.5,"regions":{"A":{"x":0,"y":0,"w":15,"h":15},
                                   "B":{"x":15,"y":0,"w":15,"h":20}}})",
                       data, "atlas.json"));
    auto a = store.getTexture("A");
    ASSERT_NE(a, nullptr);
    // The region is 15 pixels wide at scale 1.5, so the picture measures 15 / 1.5 = 10.
    EXPECT_FLOAT_EQ(a->width(), 10);
    EXPECT_EQ(a->name(), "A");
    // A region outside its picture, or no regions at all, is refused whole and logged.
    Log::setCapture(true);
    // C would end at 20 + 15 = 35 in a picture 30 wide.
    EXPECT_FALSE(
        store.addAtlas(R"({"regions":{"C":{"x":20,"y":0,"w":15,"h":15}}})", data, "bad.json"));
    EXPECT_TRUE(Log::contains("bad.json"));
    EXPECT_FALSE(store.addAtlas("not json", data, "broken.json"));
    EXPECT_EQ(store.getTexture("C"), nullptr);
}

TEST(AssetStore, TakesTheDensitySetNearestAboveTheScreensScale) {
    // The last three names are not densities and must be passed over. A scale of 1.01 already
    // needs 1.5x, while 4.0 has nothing above it and falls back to the largest, 3x.
    const std::vector<std::string> sets{"1.5x", "1x", "2x", "3x", "notes", "x", "2.0y"};
    const struct {
        float scale;
        const char* set;
    } cases[] = {{0.5f, "1x"}, {1.0f, "1x"},  {1.01f, "1.5x"}, {1.5f, "1.5x"},
                 {2.0f, "2x"}, {2.25f, "3x"}, {4.0f, "3x"}};
    for (const auto& c : cases)
        EXPECT_EQ(AssetStore::chooseDensity(sets, c.scale), c.set) << c.scale;
    EXPECT_EQ(AssetStore::chooseDensity({"pictures", "fonts"}, 1.5f), "");
}

namespace {
// An install folder with a density set of two atlas pages: "First" on page a, "Later-1" and
// "Later-2" on page b; and a page that lies about its end.
class AssetStoreLoading : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        const auto dir = _dir.path() / "pictures" / "1x";
        std::filesystem::create_directories(dir);
        // Writes one page: an 8 by 4 picture in a single colour and the JSON that names its
        // regions.
        const auto page = [&](const std::string& name, const std::string& regions) {
            std::ofstream(dir / (name + ".png"), std::ios::binary)
                << PngCodec::encodePng(Raster(8, 4, 0xFF336699));
            std::ofstream(dir / (name + ".json"))
                << R"({"image": ")" << name << R"(.png", "scale": 1, "regions": {)" << regions
                << "}}";
        };
        page("a", R"("First": {"x": 0, "y": 0, "w": 4, "h": 4})");
        page("b", R"("Later-1": {"x": 0, "y": 0, "w": 4, "h": 4},
                     "Later-2": {"x": 4, "y": 0, "w": 4, "h": 4})");
        Files::setInstallDir(_dir.string());
        AssetStore::setScreenScale(1.0f);
    }
    // These settings are static and shared with the other tests in the program, so they are put
    // back here.
    void TearDown() override {
        AssetStore::setWaits(AssetStore::Waits::Auto);
        AssetStore::setScreenScale(0);
        Files::setInstallDir(std::string(CUPIDORE_SOURCE_DIR) + "/assets");
    }
    // Drains completions until `done` or no work is left.
    static void drainUntil(const std::function<bool()>& done) {
        auto& q = MainThreadQueue::instance();
        // Both counts are needed: work under way may not have posted yet, and a queued completion
        // may carry no token. The limit of 5000 rounds turns a completion that never comes into a
        // failed check instead of a hang.
        for (int i = 0; i < 5000 && !done() && (q.pendingWork() > 0 || q.size() > 0); ++i) {
            q.drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void load(AssetStore& store) {
        bool loaded = false;
        // Progress reaches exactly 1.0 once loading is done; First names the picture whose page
        // must be decoded by then.
        store.loadFolder("pictures", [&](double f) { loaded = f == 1.0; }, {{"First"}, {}});
        drainUntil([&] { return loaded; });
        // A failed ASSERT leaves only this helper, and the calling test carries on.
        ASSERT_TRUE(loaded);
    }

    test_support::TempDir _dir;
};
}  // namespace

TEST_F(AssetStoreLoading, OnlyTheFirstScreensPageIsDecodedBeforeTheLoadingIsDone) {
    AssetStore::setWaits(AssetStore::Waits::Blocking);
    AssetStore store;
    load(store);
    // Every picture is known by name and size; only the first page holds pixels.
    ASSERT_NE(store.getTexture("Later-2"), nullptr);
    EXPECT_FLOAT_EQ(store.getTexture("Later-2")->width(), 4);
    EXPECT_TRUE(store.getTexture("First")->data()->hasPixels());
    EXPECT_FALSE(store.getTexture("Later-1")->data()->hasPixels());
    EXPECT_TRUE(store.isReady({"First"}));
    // The star stands for any ending, so this asks for both pictures of page b.
    EXPECT_FALSE(store.isReady({"Later-*"}));
    // A blocking wait is met before it returns.
    int called = 0;
    auto sub = store.whenReady({"Later-*"}, [&] { ++called; });
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(store.getTexture("Later-1")->data()->hasPixels());
    EXPECT_EQ(store.getTexture("Later-1")->pixelAt(1, 1), 0xFF336699u);
}

TEST_F(AssetStoreLoading, AnAsyncWaitIsMetWhenThePageComesAndACancelledOneNever) {
    AssetStore::setWaits(AssetStore::Waits::Async);
    AssetStore store;
    load(store);
    int kept = 0, cancelled = 0;
    // The returned handle has to be kept, as letting go of it cancels the wait.
    auto keep = store.whenReady({"Later-1"}, [&] { ++kept; });
    // First is ready already, so this wait hangs on page b alone, the same page the kept one
    // needs. When the kept one is met, only the cancellation explains why this one was not.
    auto drop = store.whenReady({"Later-2", "First"}, [&] { ++cancelled; });
    EXPECT_EQ(kept, 0);
    drop.reset();
    drainUntil([&] { return kept > 0; });
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(cancelled, 0);
    // Ready now: met at once.
    auto again = store.whenReady({"Later-2"}, [&] { ++kept; });
    EXPECT_EQ(kept, 2);
}

TEST(PngCodec, StructureCheckFindsWhatADecodeWouldRefuse) {
    const std::string good = PngCodec::encodePng(Raster(6, 3, 0xFF00FF00));
    int w = 0, h = 0;
    ASSERT_TRUE(PngCodec::checkStructure(good, 100, &w, &h));
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 3);
    std::string flipped = good;
    // One flipped bit is enough, because each PNG chunk carries a checksum.
    flipped[flipped.size() / 2] ^= 0x01;
    // Cutting 12 bytes removes exactly the closing IEND chunk. The good picture has 6 * 3 = 18
    // pixels, one more than the cap of 17.
    const struct {
        const char* label;
        std::string bytes;
        std::uint64_t cap;
    } bad[] = {{"empty", "", 100},
               {"not a PNG", "this is not a picture", 100},
               {"truncated", good.substr(0, good.size() - 12), 100},
               {"a byte changed", flipped, 100},
               {"over the pixel cap", good, 17}};
    // The size outputs are optional, and null is passed where only the verdict matters.
    for (const auto& c : bad)
        EXPECT_FALSE(PngCodec::checkStructure(c.bytes, c.cap, nullptr, nullptr)) << c.label;
}
