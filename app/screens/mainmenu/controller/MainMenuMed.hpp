// Builds the menu once the permanent pictures are in (at once on later visits), asks for the
// banner, and turns the menu's controls into screen changes and the store page.
#pragma once

#include <memory>
#include <string>

#include "platform/display/Button.hpp"
#include "platform/mvc/Mediator.hpp"

class MainMenuMed : public pf::Mediator {
public:
    void onRegister() override;

private:
    void addContent();
    // Hides the banner, then asks for the test's screen through the circle closing on the button.
    void startTest(const std::string& screenName, const std::shared_ptr<pf::Button>& button);

    bool _contentAdded = false;
};
