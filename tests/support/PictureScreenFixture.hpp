// The real app headless, walked to the palm or photo test through the main menu, with helpers
// to fill the slots as a user does.
#pragma once

#include <stdexcept>
#include <string>

#include "app/modules/screenmanager/model/ScreenList.hpp"
#include "app/screens/picture/view/PictureScreenVC.hpp"
#include "tests/support/AppFixture.hpp"

class PictureScreenFixture : public AppFixture {
public:
    static inline const std::string PICTURES =
        std::string(CUPIDORE_SOURCE_DIR) + "/tests/data/pictures/";

    // Without `interstitials` the advert network has none at hand, so a result comes at once.
    explicit PictureScreenFixture(int width = 1080, int height = 1920, bool interstitials = false)
        : AppFixture(width, height, interstitials) {
        until([&] { return findable("palmBtn"); }, "the main menu");
    }

    PictureScreenVC& screen() {
        auto* s = dynamic_cast<PictureScreenVC*>(manager().currentScreen().get());
        if (!s) throw std::logic_error("no picture test is the current screen");
        return *s;
    }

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
};
