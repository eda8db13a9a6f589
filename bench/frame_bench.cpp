// Frame costs of the real app at 1080 × 1920: the app's own CPU time per frame (tree update and
// tweens, then the tree walk that issues the draw calls), whole frames with the renderer SDL
// picks (software headless; run under a display for the GPU one), start to the first drawn
// frame, and CPU time per second of app time while nothing changes on screen. Each figure is
// also given as a ratio to a baseline measured in the same run: one full-screen rectangle drawn
// by the same renderer.
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/CupidoreMain.hpp"
#include "app/GameConfig.hpp"
#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/device/SdlRenderer.hpp"
#include "platform/display/RenderSupport.hpp"

namespace {
using Clock = std::chrono::steady_clock;
double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
struct Stats {
    double median, p99;
};
Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[std::min(v.size() - 1, static_cast<std::size_t>(v.size() * 0.99))]};
}
}  // namespace

int main(int argc, char** argv) {
    const auto processStart = Clock::now();
    bool window = false;
    for (int i = 1; i < argc; ++i) window = window || std::strcmp(argv[i], "--window") == 0;
    pf::Log::setEcho(false);
    pf::Files::setInstallDir(CUPIDORE_SOURCE_ASSETS);
    pf::Files::setDataDir(
        "/tmp/cupidore-bench-data");  // launch counts stay out of the user's folder

    // Frame times, not the display's refresh: no waiting for vsync.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    pf::Device device({!window, 1080, 1920, false, "Cupidore bench"});
    std::string error;
    if (!device.open(&error)) {
        std::fprintf(stderr, "cannot open the device: %s\n", error.c_str());
        return 1;
    }
    CupidoreMain app(device);
    auto& engine = app.engine();
    SDL_Renderer* r = pf::sdlRenderer(device.renderer());

    // Start to the first drawn frame.
    device.runFrame(engine);
    engine.render(pf::rendererOf(r), 1080, 1920);
    if (window) SDL_RenderPresent(r);
    const double startMs = ms(Clock::now() - processStart);

    // Let start-up finish (pictures, configuration), then measure 600 frames.
    for (int i = 0; i < 120; ++i) device.runFrame(engine);
    while (pf::MainThreadQueue::instance().pendingWork() > 0) device.runFrame(engine);

    std::vector<double> logic, walk, whole;
    std::vector<int> calls;
    for (int i = 0; i < 600; ++i) {
        const auto t0 = Clock::now();
        engine.advance(pf::Device::FIXED_STEP);
        const auto t1 = Clock::now();
        engine.render(pf::rendererOf(r), 1080, 1920);
        if (window) SDL_RenderPresent(r);
        const auto t2 = Clock::now();
        logic.push_back(ms(t1 - t0));
        whole.push_back(ms(t2 - t0));
        calls.push_back(engine.lastDrawCalls());
    }
    // The tree walk alone: the same frames issued to a renderer of a 1 × 1 surface, where
    // drawing itself costs next to nothing.
    SDL_Surface* tiny = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* tinyR = SDL_CreateSoftwareRenderer(tiny);
    const pf::Rect vp = engine.viewPort();
    for (int i = 0; i < 600; ++i) {
        engine.advance(pf::Device::FIXED_STEP);
        engine.setViewPort({0, 0, 1.0f / 720, 1.0f / 720});
        const auto t0 = Clock::now();
        engine.render(pf::rendererOf(tinyR), 1, 1);
        walk.push_back(ms(Clock::now() - t0));
        engine.setViewPort(vp);
    }
    pf::TextureData::forgetRenderer(tinyR);
    SDL_DestroyRenderer(tinyR);
    SDL_FreeSurface(tiny);

    // Baseline: one opaque full-screen rectangle with the same renderer.
    std::vector<double> base;
    for (int i = 0; i < 600; ++i) {
        const auto t0 = Clock::now();
        pf::RenderSupport s(pf::rendererOf(r));
        s.beginFrame(0);
        s.fillRect(pf::Matrix{1.5f, 0, 0, 1.5f, 0, 0}, 720, 1280, 0x3FAF6C, 1.0f);
        if (window) SDL_RenderPresent(r);
        base.push_back(ms(Clock::now() - t0));
    }

    // Idle: nothing changes on screen for 3 s of app time (the colour cycle pushed away).
    GameConfig::colorChangeInterval = 1e9;
    // The change already planned (at most 2 s away) and its fade end first.
    for (const double t0 = device.appTime(); device.appTime() - t0 < 3.5;) device.runFrame(engine);
    const long long drawnBefore = engine.framesRendered();
    const double cpu0 = cpuSeconds();
    const auto wall0 = Clock::now();
    const double app0 = device.appTime();
    while (device.appTime() - app0 < 3.0) device.runFrame(engine);
    const double cpuPerAppSecond = (cpuSeconds() - cpu0) / (device.appTime() - app0);
    const double wallIdle = ms(Clock::now() - wall0) / 1000;
    const long long drawnIdle = engine.framesRendered() - drawnBefore;

    const Stats L = stats(logic), W = stats(walk), F = stats(whole), B = stats(base);
    std::sort(calls.begin(), calls.end());
    std::printf("renderer: %s (%s)\n", device.rendererName().c_str(),
                window ? "window" : "headless");
    std::printf("app CPU per frame, tree update + tweens: median %.4f ms, p99 %.4f ms\n", L.median,
                L.p99);
    std::printf("app CPU per frame, tree walk issuing draws: median %.4f ms, p99 %.4f ms\n",
                W.median, W.p99);
    std::printf("draw calls per frame: min %d, max %d\n", calls.front(), calls.back());
    std::printf("whole frame: median %.3f ms, p99 %.3f ms\n", F.median, F.p99);
    std::printf("baseline (one full-screen rectangle): median %.3f ms\n", B.median);
    std::printf("ratios to the baseline: app CPU %.3f, whole frame %.2f\n",
                (L.median + W.median) / B.median, F.median / B.median);
    std::printf("start to first drawn frame: %.1f ms\n", startMs);
    std::printf("idle: %.4f CPU s per s of app time (%.2f s wall), frames drawn while idle: %lld\n",
                cpuPerAppSecond, wallIdle, drawnIdle);
    return 0;
}
