// The real app headless, walked to the name test through the main menu, with helpers to act
// on the screen and to watch it.
#pragma once

#include <stdexcept>
#include <string>

#include "app/modules/screenmanager/model/ScreenList.hpp"
#include "app/screens/name/view/NameScreenVC.hpp"
#include "tests/support/AppFixture.hpp"

class NameScreenFixture : public AppFixture {
public:
    // Without `interstitials` the advert network has none at hand, so a result comes at once.
    explicit NameScreenFixture(int width = 1080, int height = 1920, bool interstitials = false)
        : AppFixture(width, height, interstitials) {
        until([&] { return findable("nameBtn"); }, "the main menu");
    }

    NameScreenVC* nameScreen() {
        return dynamic_cast<NameScreenVC*>(manager().currentScreen().get());
    }
    NameScreenVC& name() {
        auto* screen = nameScreen();
        if (!screen) throw std::logic_error("the name test is not the current screen");
        return *screen;
    }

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
};
