// The real app headless on the main menu, with the service hub and the advert simulator reset
// around it, and helpers to reach the screens, post on the bus and tap parts of the tree.
#pragma once

#include <SDL.h>

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/GameContext.hpp"
#include "app/modules/screenmanager/controller/ScreenManager.hpp"
#include "app/modules/screenmanager/model/ScreenManagerModel.hpp"
#include "app/screens/mainmenu/view/MainMenuVC.hpp"
#include "app/services/core/APIManager.hpp"
#include "platform/device/Random.hpp"
#include "platform/sdk/ads/AdSimulator.hpp"
#include "tests/unit/app/AppHarness.hpp"

class MenuApp {
public:
    // With `waitForMenu`, returns once the pictures are in and the menu is built.
    explicit MenuApp(int width = 1080, int height = 1920, bool waitForMenu = true) {
        APIManager::resetForTests();
        pf::AdSimulator::instance().reset();
        pf::Random::instance().seed(7);
        app = std::make_unique<AppHarness>(width, height);
        if (waitForMenu)
            until([] { return GameConfig::permanentAssetsLoaded; }, "the permanent pictures");
    }
    ~MenuApp() {
        app.reset();
        pf::AdSimulator::instance().reset();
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

    ScreenManagerModel& screens() {
        return *app->game().context()->injector().getInstance<ScreenManagerModel>();
    }
    ScreenManager& manager() { return static_cast<ScreenManager&>(*screens().manager); }
    std::shared_ptr<MainMenuVC> menu() {
        return std::dynamic_pointer_cast<MainMenuVC>(manager().currentScreen());
    }
    void post(pf::Event& e) { app->game().context()->dispatch(e); }

    // A tap at a canvas point, or at the centre of an object's canvas bounds.
    void tapAt(float x, float y) {
        std::ostringstream line;
        line << "tap " << x << " " << y << "\n";
        EXPECT_EQ(app->script(line.str()), 0);
    }
    void tap(const pf::DisplayObject& object) {
        const pf::Rect b = object.getBounds(nullptr);
        tapAt(b.x + b.width / 2, b.y + b.height / 2);
    }

    std::unique_ptr<AppHarness> app;
};
