// App-wide settings that the screens read (and, for the background timing, write).
#pragma once

#include <string>

struct ResolutionPoint {
    double x;
    double y;
};

class GameConfig {
public:
    static inline std::string MAIN_FONT = "Fredoka";
    static inline bool permanentAssetsLoaded = false;
    // Period and length of the background colour cross-fade, in seconds.
    static inline double colorChangeInterval = 2;
    static inline double colorChangeTime = 1;
    // Canvas size in logical units; y is set at start from the screen's aspect ratio.
    static inline ResolutionPoint RESOLUTION{720, 960};
    // The header band's height on short canvases (tablets), where the screens' layout for
    // phones would lay the heart over the controls: 50 units less than the picture's 150, given
    // to the heart.
    static constexpr float SHORT_HEADER_HEIGHT = 100;
};
