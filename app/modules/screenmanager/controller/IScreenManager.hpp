// The screen manager's interface: one screen at a time on a screen layer, a stack of popups
// above it.
#pragma once

#include <any>
#include <memory>
#include <string>

#include "app/modules/screenmanager/screenTypes/ScreenBase.hpp"

class IScreenManager {
public:
    virtual ~IScreenManager() = default;
    virtual void setDisplay(pf::DisplayObjectContainer& container) = 0;
    virtual void show(std::shared_ptr<ScreenBase> screen, int time = 1,
                      const std::string& transition = "", bool cache = true,
                      std::any parameter = {}) = 0;
    virtual void showPopup(std::shared_ptr<ScreenBase> popup, bool clearWindows = false,
                           int time = 1, const std::string& transition = "") = 0;
    virtual void closePopUp(bool closeAll = false) = 0;
    virtual std::shared_ptr<ScreenBase> currentScreen() const = 0;
};
