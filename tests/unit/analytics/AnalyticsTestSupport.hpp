// What the analytics tests share: a fresh hub, analytics layer and user data folder, a
// started display engine whose frames the test runs, and a loopback collector.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/services/analytics/GoogleAnalyticsModel.hpp"
#include "app/services/core/APIManager.hpp"
#include "app/services/core/QuentaConfig.hpp"
#include "app/services/core/analytics/AnalyticsList.hpp"
#include "app/services/core/analytics/AnalyticsManager.hpp"
#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/device/Timers.hpp"
#include "platform/display/DisplayEngine.hpp"
#include "platform/sdk/ads/AdSimulator.hpp"
#include "platform/sdk/analytics/GoogleAnalyticsSdk.hpp"
#include "tests/support/PollUntil.hpp"
#include "tests/support/TempDir.hpp"
#include "tests/unit/analytics/CollectorServer.hpp"

namespace analytics_test {

// The services under test are process-wide singletons, so they are reset both before and after
// each test. Tests drive time themselves through frames() and runUntil(), and call startHub() once
// their collector and options are set.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::Log::setEcho(false);
        pf::Log::setCapture(true);
        // Runs work left over in the shared queue now, so that it cannot land in the middle of
        // this test.
        pf::MainThreadQueue::instance().drain();
        resetServices();
        folder.emplace("cupidore-analytics-");
        dataDir = folder->path();
        pf::Files::setDataDir(dataDir.string());
        pf::Files::setInstallDir(ANALYTICS_TEST_ASSETS);
        QuentaConfig::JSON_INTERNET_URL = "";  // no remote configuration
        engine = std::make_unique<pf::DisplayEngine>([] { return std::make_shared<pf::Sprite>(); },
                                                     720.f, 1280.f, pf::Rect{0, 0, 720, 1280});
        engine->start();
        // Last, so that log checks see no lines from the setup itself.
        pf::Log::clear();
    }
    void TearDown() override {
        // Lets pending work finish while the services, engine and folder still exist; they are
        // then taken down in that order.
        runUntil([] { return pf::MainThreadQueue::instance().pendingWork() == 0; });
        resetServices();
        engine.reset();
        folder.reset();
    }
    static void resetServices() {
        APIManager::resetForTests();
        AnalyticsManager::instance().resetForTests();
        pf::GoogleAnalyticsSdk::instance().reset();
        pf::AdSimulator::instance().reset();
    }

    // Runs frames of 1/60 s (and the app's completion queue) until `done` holds.
    bool runUntil(const std::function<bool()>& done) {
        // At least one frame runs even if the condition already holds.
        frames(1);
        return test_support::pollUntil([this] { frames(1); }, done);
    }
    void frames(int n) {
        // Simulated time moves by n/60 s whatever the clock says, so frames(30) is half a second
        // to the timers. Network traffic takes real time, which is why tests wait for it with
        // runUntil().
        for (int i = 0; i < n; ++i) {
            pf::MainThreadQueue::instance().drain();
            pf::Timers::instance().advance(1.0 / 60.0);
            engine->advance(1.0 / 60.0);
        }
    }

    // The hub's start on the shipped configuration; its start sequence registers the
    // analytics adapter.
    void startHub(const std::string& collectorUrl) {
        // The address must be in place before init(), whose start sequence registers the adapter.
        pf::GoogleAnalyticsSdk::setCollectorUrl(collectorUrl);
        APIManager::instance().init();
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(runUntil([] { return APIManager::isInitialized(); }))
            << "the hub did not start";
        ASSERT_TRUE(AnalyticsManager::instance().model(AnalyticsList::GOOGLE_ANALYTICS));
    }
    // Dereferenced without a check, so call it only once the hub has started and a sender exists.
    pf::HitSender& sender() { return *pf::GoogleAnalyticsSdk::instance().sender(); }

    std::optional<test_support::TempDir> folder;
    std::filesystem::path dataDir;
    std::unique_ptr<pf::DisplayEngine> engine;
};

}  // namespace analytics_test
