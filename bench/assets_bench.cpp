// The permanent picture set: time from start to "permanent assets loaded." headless (against
// the time to the first frame in the same run), each density set's size and decoding time,
// and the draw calls and texture batches of a screen showing a dozen pictures.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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

    // Each density set's pages: their pixels and bytes together, and the time to decode its
    // first page (what the menu waits for) and all of them, one after the other.
    struct Set {
        std::string name;
        int pages = 0;
        std::uint64_t pixels = 0;
        std::uintmax_t bytes = 0;
        double firstMs = 0, allMs = 0;
    };
    std::vector<Set> sets;
    for (const auto& dir : pf::Files::listInstallSubdirs("permanentassets")) {
        Set set{dir};
        for (const auto& f : pf::Files::listInstallDir("permanentassets/" + dir)) {
            if (f.size() < 4 || f.compare(f.size() - 4, 4, ".png") != 0) continue;
            const auto png = pf::Files::readInstallFile("permanentassets/" + dir + "/" + f);
            if (!png) continue;
            const auto t0 = Clock::now();
            const auto raster = pf::PngCodec::decodePng(*png);
            const double took = ms(Clock::now() - t0);
            if (!raster) continue;
            if (set.pages++ == 0) set.firstMs = took;
            set.allMs += took;
            set.pixels += static_cast<std::uint64_t>(raster->width()) * raster->height();
            set.bytes += png->size();
        }
        sets.push_back(set);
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
    for (const auto& set : sets) {
        std::printf(
            "atlas %s: %d pages, %ju pixels, %ju bytes; decoded in %.1f ms (the first "
            "page %.1f ms)\n",
            set.name.c_str(), set.pages, static_cast<std::uintmax_t>(set.pixels), set.bytes,
            set.allMs, set.firstMs);
    }
    std::printf("a dozen pictures over the background: %d draw calls in %d texture batches\n",
                engine.lastDrawCalls(), engine.lastBatches());
    return 0;
}
