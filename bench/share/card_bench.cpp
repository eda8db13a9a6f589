// The cost of a result card: drawing it off-screen and encoding its PNG, each the median of 20,
// given as a multiple of one frame of the result screen (the name test's result at
// 1080 x 1920, redrawn whole with the same software renderer) measured in the same run.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/CupidoreMain.hpp"
#include "app/Game.hpp"
#include "app/GameContext.hpp"
#include "app/MatchTypes.hpp"
#include "app/modules/resources/model/AssetModel.hpp"
#include "app/modules/share/NamesLink.hpp"
#include "app/modules/share/ResultCard.hpp"
#include "platform/automation/Driver.hpp"
#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/SdlRenderer.hpp"

namespace {
using Clock = std::chrono::steady_clock;
double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}
// Takes a copy, so the caller's samples keep their order. With 20 samples it returns index 10, the
// upper of the two middle values; the vector must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
}  // namespace

int main() {
    pf::Log::setEcho(false);
    pf::Files::setInstallDir(CUPIDORE_SOURCE_ASSETS);
    pf::Files::setDataDir("/tmp/cupidore-bench-data");
    const std::string script = "/tmp/cupidore-card-bench.script";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the driver loads it. With no interstitial to fill, the wait of 9 can end on the
    // result, which the last line confirms by its text.
    std::ofstream(script) << "settle\nads heyzap interstitial nofill\nwait 1.1\n"
                             "tap _testBtn\nwait 9\nexpect text Again\n";
    // Set before the app is built; the script types no names and goes straight to the test button.
    NamesLink::setPending(NamesLink::Names{"abc", "abd"});

    pf::Device device({true, 1080, 1920, false, "Cupidore bench"});
    std::string error;
    if (!device.open(&error)) {
        std::fprintf(stderr, "cannot open the device: %s\n", error.c_str());
        return 1;
    }
    CupidoreMain app(device);
    auto& engine = app.engine();
    pf::Driver driver(device, engine, "/tmp/cupidore-card-bench");
    // The script runs only if it loaded, and any status but 0 ends the bench, so nothing is
    // measured on another screen.
    if (!driver.load(script, &error) || driver.run() != 0) {
        std::fprintf(stderr, "the result screen was not reached %s\n", error.c_str());
        return 1;
    }
    SDL_Renderer* r = pf::sdlRenderer(device.renderer());
    constexpr int N = 20;

    std::vector<double> frame, draw, encode, both;
    for (int i = 0; i < N; ++i) {
        // Asked again in every round, outside the timed span, so that each sample is a full
        // redraw.
        engine.redrawNeeded();
        const auto t0 = Clock::now();
        engine.advance(pf::Device::FIXED_STEP);
        engine.render(pf::rendererOf(r), 1080, 1920);
        frame.push_back(ms(Clock::now() - t0));
    }
    // The cast is unchecked: the engine's root must be a Game. The card is drawn with the running
    // app's own AssetModel.
    auto assets = std::static_pointer_cast<Game>(engine.root())
                      ->context()
                      ->injector()
                      .getInstance<AssetModel>();
    ResultCard::Content c;
    c.matchType = MatchTypes::NAME;
    c.header = "Name Match";
    c.percentage = 73;
    c.comment = "Great! Keep going!";
    c.title = "Your names match 73%";
    c.caption = "Find your soul mate with Cupidore";
    c.leftName = "abc";
    c.rightName = "abd";
    std::size_t bytes = 0;
    for (int i = 0; i < N; ++i) {
        const auto t0 = Clock::now();
        // The raster is kept until it is encoded, and t1 both ends the draw and starts the encode,
        // so in each round the two add up to the whole.
        const auto drawn = ResultCard::draw(c, assets);
        const auto t1 = Clock::now();
        bytes = ResultCard::encode(drawn.raster).size();
        const auto t2 = Clock::now();
        draw.push_back(ms(t1 - t0));
        encode.push_back(ms(t2 - t1));
        both.push_back(ms(t2 - t0));
    }
    // The divisor of every ratio below: with a 4 ms frame, a 6 ms draw prints as 1.50x. The
    // combined line has its own median, which need not equal the sum of the two above it.
    const double f = median(frame);
    std::printf("result screen frame (baseline) %8.2f ms  1.00x\n", f);
    std::printf("card: draw (main thread)      %8.2f ms  %.2fx\n", median(draw), median(draw) / f);
    std::printf("card: PNG encode (worker)     %8.2f ms  %.2fx\n", median(encode),
                median(encode) / f);
    std::printf("card: draw + encode           %8.2f ms  %.2fx  (%zu bytes)\n", median(both),
                median(both) / f, bytes);
    return 0;
}
