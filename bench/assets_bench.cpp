// The permanent picture set: time from start to "permanent assets loaded." headless (against
// the time to the first frame in the same run), the atlas's size, and the draw calls and
// texture batches of a screen showing a dozen pictures.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/CupidoreMain.hpp"
#include "app/Game.hpp"
#include "app/GameConfig.hpp"
#include "app/GameContext.hpp"
#include "app/modules/resources/model/AssetList.hpp"
#include "app/modules/resources/model/AssetModel.hpp"
#include "app/services/core/APIManager.hpp"
#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"
#include "platform/display/Image.hpp"
#include "platform/media/PngCodec.hpp"

namespace {
using Clock = std::chrono::steady_clock;
double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}
}  // namespace

int main() {
    const auto start = Clock::now();
    pf::Log::setEcho(false);
    pf::Files::setInstallDir(CUPIDORE_SOURCE_ASSETS);
    pf::Files::setDataDir(
        "/tmp/cupidore-bench-data");  // launch counts stay out of the user's folder
    pf::Device device({true, 1080, 1920, false, "bench"});
    std::string error;
    if (!device.open(&error)) return 1;
    CupidoreMain app(device);
    auto& engine = app.engine();
    device.runFrame(engine);
    engine.render(device.renderer(), 1080, 1920);
    const double firstFrame = ms(Clock::now() - start);
    double hubReady = -1;
    while (!GameConfig::permanentAssetsLoaded && ms(Clock::now() - start) < 15000) {
        device.runFrame(engine);
        if (hubReady < 0 && APIManager::isInitialized()) hubReady = ms(Clock::now() - start);
    }
    const double loaded = ms(Clock::now() - start);
    while (hubReady < 0 && ms(Clock::now() - start) < 15000) {
        device.runFrame(engine);
        if (APIManager::isInitialized()) hubReady = ms(Clock::now() - start);
    }
    if (!GameConfig::permanentAssetsLoaded) {
        std::printf("the pictures did not load\n");
        return 1;
    }

    // The atlas pages: their pixels and bytes together.
    int pages = 0;
    std::uint64_t pixels = 0;
    std::uintmax_t bytes = 0;
    for (const auto& f : pf::Files::listInstallDir("permanentassets")) {
        if (f.size() < 4 || f.compare(f.size() - 4, 4, ".png") != 0) continue;
        const auto png = pf::Files::readInstallFile("permanentassets/" + f);
        const auto raster = png ? pf::PngCodec::decodePng(*png) : std::nullopt;
        if (!raster) continue;
        ++pages;
        pixels += static_cast<std::uint64_t>(raster->width()) * raster->height();
        bytes += png->size();
    }

    // A dozen pictures over the running app.
    auto game = std::static_pointer_cast<Game>(engine.root());
    auto assets = game->context()->injector().getInstance<AssetModel>();
    auto sheet = std::make_shared<pf::Sprite>();
    const char* names[] = {"Heart", "Palm",      "Camera",   "Gallery",    "MM",         "MF",
                           "FF",    "TinyHeart", "PalmNode", "CameraNode", "FB-Connect", "Button"};
    int i = 0;
    for (const char* n : names) {
        auto img = std::make_shared<pf::Image>(assets->getPermanentAsset(n));
        img->setPosition(static_cast<float>(20 + (i % 3) * 230),
                         static_cast<float>(40 + (i / 3) * 280));
        sheet->addChild(img);
        ++i;
    }
    game->hideLoading();
    game->addChild(sheet);
    engine.render(device.renderer(), 1080, 1920);

    std::printf(
        "start to \"permanent assets loaded.\": %.1f ms (first frame %.1f ms; ratio %.1f)\n",
        loaded, firstFrame, loaded / firstFrame);
    std::printf("start to \"apiManagerInitialised\": %.1f ms (before the pictures: %s)\n", hubReady,
                hubReady <= loaded ? "yes" : "no");
    if (pages > 0) {
        std::printf("atlas: %d pages, %ju pixels, %ju bytes\n", pages,
                    static_cast<std::uintmax_t>(pixels), bytes);
    }
    std::printf("a dozen pictures over the background: %d draw calls in %d texture batches\n",
                engine.lastDrawCalls(), engine.lastBatches());
    return 0;
}
