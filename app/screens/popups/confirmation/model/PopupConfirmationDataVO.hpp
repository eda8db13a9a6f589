// What the Camera/Gallery choice shows and whom it answers: `callback` gets true for Gallery
// (the yes answer) and false for Camera (the no answer). Both answers are always offered,
// whatever the two flags say.
#pragma once

#include <functional>
#include <string>

struct PopupConfirmationDataVO {
    std::string question;
    std::string header;
    std::function<void(bool)> callback;
    bool isYesActive = true;
    bool isNoActive = true;
};
