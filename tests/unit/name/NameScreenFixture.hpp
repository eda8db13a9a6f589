// The real app headless, walked to the name test through the main menu, with the advert
// simulator and the service hub reset, and helpers to act on the screen and to watch it.
#pragma once

#include <SDL.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/GameContext.hpp"
#include "app/modules/screenmanager/model/ScreenList.hpp"
#include "app/modules/screenmanager/model/ScreenManagerModel.hpp"
#include "app/screens/name/view/NameScreenVC.hpp"
#include "app/services/core/APIManager.hpp"
#include "app/services/core/QuentaConfig.hpp"
#include "app/services/core/ad/AdManager.hpp"
#include "platform/device/Random.hpp"
#include "platform/sdk/ads/AdSimulator.hpp"
#include "platform/sdk/social/SocialSimulator.hpp"
#include "tests/unit/app/AppHarness.hpp"

class NameScreenFixture {
public:
    // Without `interstitials` the advert network has none at hand, so a result comes at once.
    explicit NameScreenFixture(int width = 1080, int height = 1920, bool interstitials = false) {
        APIManager::resetForTests();
        pf::AdSimulator::instance().reset();
        pf::SocialSimulator::instance().reset();
        if (!interstitials) {
            pf::AdSimulator::instance().setFill("heyzap", pf::AdKind::Interstitial,
                                                pf::AdFill::NoFill);
        }
        // Nothing in a test reaches out to the network: the remote copy is refused at once.
        QuentaConfig::JSON_INTERNET_URL = "http://127.0.0.1:9/quentaConfig.json";
        pf::Random::instance().seed(7);
        app = std::make_unique<AppHarness>(width, height);
        until([&] { return findable("nameBtn"); }, "the main menu");
    }
    ~NameScreenFixture() {
        app.reset();
        pf::AdSimulator::instance().reset();
        pf::SocialSimulator::instance().reset();
        APIManager::resetForTests();
    }

    // Runs frames until the condition holds; fails the test after 15 s of wall time (worker
    // threads read the files).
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
    NameScreenVC* nameScreen() {
        return dynamic_cast<NameScreenVC*>(manager().currentScreen().get());
    }
    NameScreenVC& name() {
        auto* screen = nameScreen();
        if (!screen) throw std::logic_error("the name test is not the current screen");
        return *screen;
    }

    bool findable(const std::string& target) {
        pf::Point p;
        return app->driver->findTarget(target, &p);
    }
    int run(const std::string& script) { return app->script(script); }

    // From the menu to the name test, through the circle transition.
    NameScreenVC& openNameTest() {
        EXPECT_EQ(run("tap nameBtn\nwait 1.1\n"), 0);
        EXPECT_EQ(currentScreen(), ScreenList::NAME);
        return name();
    }
    // Types into each field whose name is not empty. The driver trims what it types, so a
    // name of blanks is put in directly.
    void typeNames(const std::string& upper, const std::string& lower) {
        typeInto("_yourNameArea", name().yourNameInput().get(), upper);
        typeInto("_theirNameArea", name().theirNameInput().get(), lower);
    }
    void typeInto(const std::string& area, pf::TextInput* input, const std::string& text) {
        if (text.empty()) return;
        EXPECT_EQ(run("tap " + area + "\n"), 0);
        if (text.find_first_not_of(' ') == std::string::npos) {
            input->setText(text);
        } else {
            EXPECT_EQ(run("type " + text + "\n"), 0);
        }
    }
    // The Test button; the press takes effect on the second of the tap's two frames.
    void pressTest() { EXPECT_EQ(run("tap _testBtn\n"), 0); }

    std::unique_ptr<AppHarness> app;
};
