// The record of screen names asked for.
#pragma once

#include <string>

struct ScreenManagerModelData {
    std::string currentScreen;
    std::string prevScreen;
    std::string savedScreenBeforeGameClosed;
};
