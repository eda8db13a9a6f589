// What an alert shows: its message and its title. The callback is carried for the caller's
// own use; the alert never calls it.
#pragma once

#include <functional>
#include <string>

struct PopupAlertDataVO {
    std::string alert;
    std::string header;
    std::function<void()> callback;
};
