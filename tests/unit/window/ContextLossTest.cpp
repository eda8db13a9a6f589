// In a real window (a virtual X screen in the tests): every picture of the installed set is
// drawn, no CPU copy of its pixels stays once it is uploaded, and after the renderer loses its
// textures every picture comes back as it was.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/device/Device.hpp"
#include "platform/device/Files.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/device/SdlRenderer.hpp"
#include "platform/display/AssetStore.hpp"
#include "platform/display/DisplayEngine.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Image.hpp"
#include "tests/support/PollUntil.hpp"

namespace pf {
namespace {

constexpr int W = 540, H = 960, COLS = 9, CELL = W / COLS;

class ContextLoss : public ::testing::TestWithParam<Uint32> {
protected:
    void SetUp() override {
        Files::setInstallDir(CUPIDORE_SOURCE_DIR "/assets");
        device = std::make_unique<Device>(DeviceOptions{false, W, H, false, "context loss"});
        std::string error;
        if (!device->open(&error)) GTEST_SKIP() << "no window: " << error;
        if (device->screenWidth() != W || device->screenHeight() != H)
            GTEST_SKIP() << "the window is not " << W << " x " << H;
        root = std::make_shared<Sprite>();
        engine = std::make_unique<DisplayEngine>([this] { return root; }, W, H, Rect{0, 0, W, H});
        engine->start();
    }
    void TearDown() override {
        engine.reset();
        store.reset();
        device.reset();
    }

    // Turns of the loop until `done`.
    template <class F>
    void turnUntil(F done) {
        ASSERT_TRUE(test_support::pollUntil([&] { device->runFrame(*engine); }, done));
    }

    std::vector<std::uint32_t> draw() {
        engine->render(device->renderer(), W, H);
        std::vector<std::uint32_t> px(static_cast<std::size_t>(W) * H);
        EXPECT_EQ(SDL_RenderReadPixels(sdlRenderer(device->renderer()), nullptr,
                                       SDL_PIXELFORMAT_ARGB8888, px.data(), W * 4),
                  0);
        SDL_RenderPresent(sdlRenderer(device->renderer()));
        return px;
    }

    // The cells whose pixels are all the black of the stage.
    static std::vector<int> emptyCells(const std::vector<std::uint32_t>& px, int count) {
        std::vector<int> empty;
        for (int i = 0; i < count; ++i) {
            bool any = false;
            for (int y = (i / COLS) * CELL; y < (i / COLS + 1) * CELL && !any; ++y)
                for (int x = (i % COLS) * CELL; x < (i % COLS + 1) * CELL && !any; ++x)
                    any = (px[static_cast<std::size_t>(y) * W + x] & 0xFFFFFF) != 0;
            if (!any) empty.push_back(i);
        }
        return empty;
    }

    std::unique_ptr<Device> device;
    std::unique_ptr<DisplayEngine> engine;
    std::unique_ptr<AssetStore> store = std::make_unique<AssetStore>();
    std::shared_ptr<Sprite> root;
};

TEST_P(ContextLoss, EveryPictureComesBack) {
    bool loaded = false;
    store->loadFolder("permanentassets", [&](double f) { loaded = f == 1.0; });
    turnUntil([&] { return loaded; });

    // Every picture in a cell of its own, scaled to fit.
    const auto names = store->getTextureNames("");
    ASSERT_GT(names.size(), 60u);
    ASSERT_LE(names.size(), static_cast<std::size_t>(COLS * (H / CELL)));
    std::set<TextureData*> pages;
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto texture = store->getTexture(names[i]);
        pages.insert(texture->data().get());
        auto image = std::make_shared<Image>(texture);
        const float s = (CELL - 4) / std::max(texture->width(), texture->height());
        image->setScale(s);
        image->setPosition(static_cast<float>((i % COLS) * CELL + 2),
                           static_cast<float>((i / COLS) * CELL + 2));
        root->addChild(image);
    }
    const auto before = draw();
    EXPECT_EQ(emptyCells(before, static_cast<int>(names.size())), std::vector<int>{});
    for (TextureData* page : pages) EXPECT_FALSE(page->hasPixels());

    SDL_Event lost{};
    lost.type = GetParam();
    SDL_PushEvent(&lost);
    // The loss is seen in a coming turn; the pages are then decoded again, and uploaded in the
    // turn after their decode ends.
    const auto anyRemaking = [&] {
        for (TextureData* page : pages)
            if (page->remaking()) return true;
        return false;
    };
    turnUntil(anyRemaking);
    turnUntil([&] { return !anyRemaking() && MainThreadQueue::instance().pendingWork() == 0; });
    device->runFrame(*engine);

    const auto after = draw();
    EXPECT_EQ(emptyCells(after, static_cast<int>(names.size())), std::vector<int>{});
    std::size_t differing = 0;
    for (std::size_t i = 0; i < before.size(); ++i) differing += before[i] != after[i];
    EXPECT_EQ(differing, 0u);
    for (TextureData* page : pages) EXPECT_FALSE(page->hasPixels());
}

INSTANTIATE_TEST_SUITE_P(Resets, ContextLoss,
                         ::testing::Values(SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET),
                         [](const auto& info) {
                             return std::string(info.param == SDL_RENDER_TARGETS_RESET
                                                    ? "TargetsReset"
                                                    : "DeviceReset");
                         });

}  // namespace
}  // namespace pf
