/*
 * Tries density sources in turn, 0 from one passing on to the next, so X11 is asked twice: first
 * for its setting alone, last with the measured size allowed.
 */
#include "platform/device/DisplayDensity.hpp"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

namespace pf {
namespace {
// X11 only: Xft.dpi (set by desktops for their scale) or the screen's pixels per inch.
float x11Dpi(bool desktopOnly) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return 0;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    float dpi = 0;
    // Text that is no number parses as 0 and counts as unset.
    if (const char* xft = XGetDefault(display, "Xft", "dpi")) dpi = std::strtof(xft, nullptr);
    if (dpi <= 0 && !desktopOnly) {
        const int screen = DefaultScreen(display);
        const int mm = DisplayHeightMM(display, screen);
        // 1440 pixels over 254 mm give 144; a height of 0 mm would divide by zero.
        if (mm > 0) dpi = DisplayHeight(display, screen) * 25.4f / static_cast<float>(mm);
    }
    XCloseDisplay(display);
    return dpi;
}
}  // namespace

float DisplayDensity::dpi(int display) {
    if (const float desktop = x11Dpi(true); desktop > 0) return desktop;
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (SDL_GetDisplayDPI(display, &ddpi, &hdpi, &vdpi) == 0 && (vdpi > 0 || ddpi > 0))
        return vdpi > 0 ? vdpi : ddpi;
    return x11Dpi(false);
}

}  // namespace pf
