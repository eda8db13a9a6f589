// The real app headless inside a test, with the service hub and the simulated advert network,
// social network, camera and gallery reset around it, and what tests of screens driven
// through the app share: running frames until something holds, reaching the screen manager,
// finding and tapping parts of the tree, running driver scripts.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "app/GameContext.hpp"
#include "app/modules/screenmanager/controller/ScreenManager.hpp"
#include "app/modules/screenmanager/model/ScreenManagerModel.hpp"
#include "app/services/core/APIManager.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/device/Random.hpp"
#include "platform/media/MediaSimulator.hpp"
#include "platform/sdk/ads/AdSimulator.hpp"
#include "platform/sdk/social/SocialSimulator.hpp"
#include "tests/support/AppHarness.hpp"
#include "tests/support/PollUntil.hpp"

class AppFixture {
public:
    // Without `interstitials` the advert network has none at hand, so a result comes at once.
    explicit AppFixture(int width = 1080, int height = 1920, bool interstitials = true) {
        resetFacilities();
        if (!interstitials) {
            pf::AdSimulator::instance().setFill("heyzap", pf::AdKind::Interstitial,
                                                pf::AdFill::NoFill);
        }
        pf::Random::instance().seed(7);
        app = std::make_unique<AppHarness>(width, height);
    }
    ~AppFixture() {
        app.reset();
        resetFacilities();
    }
    AppFixture(const AppFixture&) = delete;
    AppFixture& operator=(const AppFixture&) = delete;

    // Runs frames until the condition holds (worker threads read and decode the files); fails
    // the test when it does not come.
    void until(const std::function<bool()>& condition, const std::string& what) {
        if (!test_support::pollUntil([this] { app->frames(1); }, condition))
            ADD_FAILURE() << "timed out waiting for " << what;
    }
    // Every reading and decoding done.
    void settle() {
        until([] { return pf::MainThreadQueue::instance().pendingWork() == 0; }, "the workers");
        app->frames(1);
    }
    // The service hub started and its local configuration read.
    void startServices() {
        APIManager::instance().init();
        until([] { return APIManager::isInitialized(); }, "the service hub");
    }

    ScreenManagerModel& screens() {
        return *app->game().context()->injector().getInstance<ScreenManagerModel>();
    }
    ScreenManager& manager() { return static_cast<ScreenManager&>(*screens().manager); }
    std::string currentScreen() { return screens().screenModelData().currentScreen; }
    void post(pf::Event& e) { app->game().context()->dispatch(e); }

    bool findable(const std::string& target) {
        pf::Point p;
        return app->driver->findTarget(target, &p);
    }
    int run(const std::string& script) { return app->script(script); }
    // A tap at a canvas point, or at the centre of an object's canvas bounds.
    void tapAt(float x, float y) {
        std::ostringstream line;
        line << "tap " << x << " " << y << "\n";
        EXPECT_EQ(run(line.str()), 0);
    }
    void tap(const pf::DisplayObject& object) {
        const pf::Rect b = object.getBounds(nullptr);
        tapAt(b.x + b.width / 2, b.y + b.height / 2);
    }

    std::unique_ptr<AppHarness> app;

private:
    static void resetFacilities() {
        APIManager::resetForTests();
        pf::AdSimulator::instance().reset();
        pf::SocialSimulator::instance().reset();
        pf::MediaSimulator::instance().reset();
    }
};
