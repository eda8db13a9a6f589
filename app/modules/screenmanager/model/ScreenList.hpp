// The names of the app's screens.
#pragma once

#include <string>

// Keys under which the screen manager model registers screen factories and looks them up when
// changing screens.
class ScreenList {
public:
    static inline const std::string MAIN_MENU = "ScreenList_MainMenu";
    static inline const std::string NAME = "ScreenList_Name";
    static inline const std::string PALM = "ScreenList_Palm";
    static inline const std::string PHOTO = "ScreenList_Photo";
};
