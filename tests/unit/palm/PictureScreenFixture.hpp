// The real app headless, walked to the palm or photo test through the main menu, with the
// advert, social and media simulators reset, and helpers to fill the slots as a user does.
#pragma once

#include <SDL.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/GameContext.hpp"
#include "app/modules/screenmanager/model/ScreenList.hpp"
#include "app/modules/screenmanager/model/ScreenManagerModel.hpp"
#include "app/screens/picture/view/PictureScreenVC.hpp"
#include "app/services/core/APIManager.hpp"
#include "app/services/core/QuentaConfig.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/device/Random.hpp"
#include "platform/media/MediaSimulator.hpp"
#include "platform/sdk/ads/AdSimulator.hpp"
#include "platform/sdk/social/SocialSimulator.hpp"
#include "tests/unit/app/AppHarness.hpp"

class PictureScreenFixture {
public:
    static inline const std::string PICTURES =
        std::string(CUPIDORE_SOURCE_DIR) + "/tests/data/pictures/";

    // Without `interstitials` the advert network has none at hand, so a result comes at once.
    explicit PictureScreenFixture(int width = 1080, int height = 1920, bool interstitials = false) {
        APIManager::resetForTests();
        pf::AdSimulator::instance().reset();
        pf::SocialSimulator::instance().reset();
        pf::MediaSimulator::instance().reset();
        if (!interstitials) {
            pf::AdSimulator::instance().setFill("heyzap", pf::AdKind::Interstitial,
                                                pf::AdFill::NoFill);
        }
        QuentaConfig::JSON_INTERNET_URL = "http://127.0.0.1:9/quentaConfig.json";
        pf::Random::instance().seed(7);
        app = std::make_unique<AppHarness>(width, height);
        until([&] { return findable("palmBtn"); }, "the main menu");
    }
    ~PictureScreenFixture() {
        app.reset();
        pf::AdSimulator::instance().reset();
        pf::SocialSimulator::instance().reset();
        pf::MediaSimulator::instance().reset();
        APIManager::resetForTests();
    }

    // Runs frames until the condition holds; fails the test after 15 s of wall time (worker
    // threads read and decode the files).
    void until(const std::function<bool()>& condition, const std::string& what) {
        const auto start = std::chrono::steady_clock::now();
        while (!condition()) {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(15)) {
                ADD_FAILURE() << "timed out waiting for " << what;
                return;
            }
            app->frames(1);
            SDL_Delay(1);
        }
    }
    // Every reading and decoding done.
    void settle() {
        until([] { return pf::MainThreadQueue::instance().pendingWork() == 0; }, "the intake");
        app->frames(1);
    }
    void startServices() {
        APIManager::instance().init();
        until([] { return APIManager::isInitialized(); }, "the service hub");
    }

    ScreenManagerModel& screens() {
        return *app->game().context()->injector().getInstance<ScreenManagerModel>();
    }
    ScreenManager& manager() { return static_cast<ScreenManager&>(*screens().manager); }
    std::string currentScreen() { return screens().screenModelData().currentScreen; }
    PictureScreenVC& screen() {
        auto* s = dynamic_cast<PictureScreenVC*>(manager().currentScreen().get());
        if (!s) throw std::logic_error("no picture test is the current screen");
        return *s;
    }

    bool findable(const std::string& target) {
        pf::Point p;
        return app->driver->findTarget(target, &p);
    }
    int run(const std::string& script) { return app->script(script); }

    // From the menu through the circle transition; the menu's photo button is "cameraBtn".
    PictureScreenVC& open(const std::string& menuButton = "palmBtn") {
        EXPECT_EQ(run("tap " + menuButton + "\nwait 1.1\n"), 0);
        return screen();
    }
    // A slot tap, the gallery in the Camera/Gallery choice, and the pick read and placed.
    void pick(const std::string& slot, const std::string& file) {
        pf::MediaSimulator::instance().setNextPick(
            {pf::MediaSimulator::Outcome::Picture, PICTURES + file});
        EXPECT_EQ(run("tap " + slot + "\ntap galleryBtn\n"), 0);
        settle();
    }
    void pressTest() { EXPECT_EQ(run("tap _testBtn\n"), 0); }

    std::unique_ptr<AppHarness> app;
};
