// The mediator of the palm and photo tests: the test screen's, with the alert for a refused
// picture and the Camera/Gallery choice on a slot tap.
#pragma once

#include <string>

#include "app/screens/testscreen/controller/TestScreenMed.hpp"

class PictureScreenMed : public TestScreenMed {
protected:
    // `screen`: the screen's own name, which Again asks for.
    explicit PictureScreenMed(std::string screen);

private:
    void addInputListeners() override;
    void showSourceChoice();
};
