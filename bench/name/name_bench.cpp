// Frame time through one whole name test at 1080 × 1920 headless: from the press of Test through
// "Analysing", the count-up, the settling and the fade-in of the result (no advert at hand, so
// the screen itself is measured), each frame's logic and drawing together. The baseline is the
// idle loading screen in the same run: the same app started from an install folder without its
// pictures, so it stays on the cycling background and "Loading...".
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CupidoreMain.hpp"
#include "app/GameConfig.hpp"
#include "app/services/core/APIManager.hpp"
#include "platform/automation/Driver.hpp"
#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/sdk/ads/AdSimulator.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int W = 1080, H = 1920;

struct Stats {
    double median, p99;
};
Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[std::min(v.size() - 1, static_cast<std::size_t>(v.size() * 0.99))]};
}

// One frame as the device runs it (input, completions, time), then drawn, in milliseconds.
double frame(pf::Device& device, pf::DisplayEngine& engine) {
    const auto t0 = Clock::now();
    device.runFrame(engine);
    engine.render(device.renderer(), W, H);
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Run {
    std::unique_ptr<pf::Device> device;
    std::unique_ptr<CupidoreMain> app;
    std::unique_ptr<pf::Driver> driver;

    explicit Run(const std::string& installDir) {
        // Each run starts the service library afresh.
        APIManager::resetForTests();
        GameConfig::permanentAssetsLoaded = false;
        GameConfig::colorChangeInterval = 2;
        GameConfig::colorChangeTime = 1;
        pf::Files::setInstallDir(installDir);
        device =
            std::make_unique<pf::Device>(pf::DeviceOptions{true, W, H, false, "Cupidore bench"});
        std::string error;
        if (!device->open(&error)) {
            std::fprintf(stderr, "cannot open the device: %s\n", error.c_str());
            std::exit(1);
        }
        app = std::make_unique<CupidoreMain>(*device);
        driver = std::make_unique<pf::Driver>(*device, app->engine(), "");
    }
    ~Run() {
        driver.reset();
        app.reset();
        pf::MainThreadQueue::instance().drain();
    }
    // Frames until the worker threads have delivered what start-up asked for.
    void settle() {
        for (int i = 0; i < 60; ++i) device->runFrame(app->engine());
        const auto start = Clock::now();
        while (pf::MainThreadQueue::instance().pendingWork() > 0 &&
               Clock::now() - start < std::chrono::seconds(15)) {
            device->runFrame(app->engine());
            SDL_Delay(1);
        }
    }
    bool script(const std::string& text) {
        std::string error;
        if (!driver->loadText(text, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
        return driver->run() == pf::Driver::Ok;
    }
};

}  // namespace

int main() {
    pf::Log::setEcho(false);
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    const std::string assets = CUPIDORE_SOURCE_ASSETS;

    // Baseline: an install folder with the font and the configuration but no pictures.
    const auto bare = std::filesystem::temp_directory_path() /
                      ("cupidore-name-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(bare);
    std::filesystem::create_directory_symlink(std::filesystem::path(assets) / "fonts",
                                              bare / "fonts");
    std::filesystem::copy_file(std::filesystem::path(assets) / "quentaConfig.json",
                               bare / "quentaConfig.json");
    std::vector<double> base;
    {
        Run loading(bare.string());
        loading.settle();
        for (int i = 0; i < 450; ++i) base.push_back(frame(*loading.device, loading.app->engine()));
    }
    std::filesystem::remove_all(bare);

    // The name test, with no interstitial at hand.
    pf::AdSimulator::instance().setFill("heyzap", pf::AdKind::Interstitial, pf::AdFill::NoFill);
    std::vector<double> test;
    int drawCallsMax = 0;
    {
        Run run(assets);
        run.settle();
        if (!run.script("tap nameBtn\nwait 1.1\ntap _yourNameArea\ntype Romeo\ntap "
                        "_theirNameArea\ntype Juliet\n"
                        "tap _headerTf\ntap _testBtn\n")) {
            std::fprintf(stderr, "could not reach the name test\n");
            return 1;
        }
        // 4.2 s analysing, 2 s count, 0.7 s settling, 0.5 s fade-in.
        for (int i = 0; i < 450; ++i) {
            test.push_back(frame(*run.device, run.app->engine()));
            drawCallsMax = std::max(drawCallsMax, run.app->engine().lastDrawCalls());
        }
        if (!run.driver->hasVisibleText("Again")) {
            std::fprintf(stderr, "the name test did not reach its result\n");
            return 1;
        }
        std::printf("renderer: %s (headless)\n", run.device->rendererName().c_str());
    }

    const Stats T = stats(test), B = stats(base);
    std::printf(
        "name test, %zu frames from Test to the result: median %.3f ms, p99 %.3f ms, draw calls at "
        "most %d\n",
        test.size(), T.median, T.p99, drawCallsMax);
    std::printf("baseline (idle loading screen), %zu frames: median %.3f ms, p99 %.3f ms\n",
                base.size(), B.median, B.p99);
    std::printf("ratios to the baseline: median %.2f, p99 %.2f\n", T.median / B.median,
                T.p99 / B.p99);
    return 0;
}
