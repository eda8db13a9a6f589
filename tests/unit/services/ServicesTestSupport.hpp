// What the service tests share: a display engine with a clock the test advances, pumping the
// main-thread queue until asynchronous reads have landed, a recorder of the advert events, and
// log checks.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/services/core/APIManager.hpp"
#include "app/services/core/QuentaConfig.hpp"
#include "app/services/core/ad/AdsModelEvent.hpp"
#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/display/DisplayEngine.hpp"
#include "platform/sdk/ads/AdSimulator.hpp"
#include "tests/support/PollUntil.hpp"
#include "tests/support/TempDir.hpp"

namespace svc {

// Runs queued completions until `done` holds or no asynchronous work is left.
inline bool pumpUntil(const std::function<bool()>& done) {
    pf::MainThreadQueue::instance().drain();
    const bool settled =
        test_support::drainUntil([&] { return (done && done()) || test_support::queueIdle(); });
    return done ? done() : settled;
}
inline bool pumpUntilIdle() {
    return pumpUntil(nullptr);
}

inline std::vector<std::string> allAdEventTypes() {
    using E = AdsModelEvent;
    return {E::INTERSTIAL_SHOW,
            E::INTERSTIAL_HIDE,
            E::INTERSTIAL_FAIL,
            E::INTERSTIAL_COMPLETE,
            E::VIDEO_DID_SHOW,
            E::VIDEO_DID_HIDE,
            E::VIDEO_DID_FAIL,
            E::VIDEO_COMPLETE,
            E::INCENTIVE_VIDEO_DID_SHOW,
            E::INCENTIVE_VIDEO_DID_HIDE,
            E::INCENTIVE_VIDEO_COMPLETE,
            E::FREQUENCY_LIMIT,
            E::REQUEST_DONE};
}

// Every advert event sent on the hub's dispatcher, in order.
class AdEventRecorder {
public:
    AdEventRecorder() {
        for (const auto& type : allAdEventTypes()) {
            _subs.push_back(APIManager::dispatcher.addEventListener(
                type, [this](pf::Event& e) { events.push_back(e.type()); }));
        }
    }
    std::vector<std::string> events;

private:
    std::vector<pf::Subscription> _subs;
};

// A result screen waiting on "levelCompleted": subscribed before the request, it goes on at
// the first hide, fail, frequency limit or request-done, and then stops listening.
class WaitingScreen {
public:
    WaitingScreen() {
        using E = AdsModelEvent;
        for (const auto& type : {E::INTERSTIAL_SHOW, E::INTERSTIAL_HIDE, E::INTERSTIAL_FAIL,
                                 E::FREQUENCY_LIMIT, E::REQUEST_DONE}) {
            _subs.push_back(APIManager::dispatcher.addEventListener(type, [this](pf::Event& e) {
                if (e.type() == AdsModelEvent::INTERSTIAL_SHOW) return;
                wentOnAt = e.type();
                _subs.clear();
            }));
        }
    }
    bool wentOn() const { return !wentOnAt.empty(); }
    std::string wentOnAt;

private:
    std::vector<pf::Subscription> _subs;
};

inline int logIndex(const std::string& text) {
    const auto& lines = pf::Log::lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
}
inline int logCount(const std::string& text) {
    int n = 0;
    for (const auto& line : pf::Log::lines()) n += line.find(text) != std::string::npos;
    return n;
}

// Fresh hub, simulator, log and a started display engine of 720 x 1280 for every test.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::Log::setEcho(false);
        pf::Log::setCapture(true);
        pumpUntilIdle();
        APIManager::resetForTests();
        pf::AdSimulator::instance().reset();
        engine = std::make_unique<pf::DisplayEngine>([] { return std::make_shared<pf::Sprite>(); },
                                                     720.f, 1280.f, pf::Rect{0, 0, 720, 1280});
        engine->start();
        pf::Files::setInstallDir(SERVICES_TEST_ASSETS);
        // Launch counts and client ids of the tests stay out of the user's data folder.
        pf::Files::setDataDir(dataDir.string());
        QuentaConfig::JSON_INTERNET_URL = "";  // no remote copy unless a test serves one
        pf::Log::clear();
    }
    void TearDown() override {
        pumpUntilIdle();
        APIManager::resetForTests();
        pf::AdSimulator::instance().reset();
        engine.reset();
    }
    // App time on the engine's clock, in frames of 1/60 s.
    void advance(double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) engine->advance(1.0 / 60.0);
    }
    // Runs the start sequence on the shipped configuration and waits for it to end.
    void startHub() {
        APIManager::instance().init();
        ASSERT_TRUE(pumpUntil([] { return APIManager::isInitialized(); }))
            << "the hub did not start";
    }

    std::unique_ptr<pf::DisplayEngine> engine;
    test_support::TempDir dataDir{"cupidore-services-"};
};

}  // namespace svc
