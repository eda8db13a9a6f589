// The real app headless on the main menu, with helpers to reach the menu's view.
#pragma once

#include <memory>

#include "app/screens/mainmenu/view/MainMenuVC.hpp"
#include "tests/support/AppFixture.hpp"

class MenuApp : public AppFixture {
public:
    // With `waitForMenu`, returns once the pictures are in and the menu is built.
    explicit MenuApp(int width = 1080, int height = 1920, bool waitForMenu = true)
        : AppFixture(width, height) {
        if (waitForMenu)
            until([] { return GameConfig::permanentAssetsLoaded; }, "the permanent pictures");
    }

    std::shared_ptr<MainMenuVC> menu() {
        return std::dynamic_pointer_cast<MainMenuVC>(manager().currentScreen());
    }
};
