// Where a portrait window opens and how small it may get, from the usable area of the display
// it opens on and that display's density. Pure arithmetic in the window system's units, so
// that it can be checked without a display.
#pragma once

namespace pf {

struct WindowRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WindowRect&) const = default;
};

class WindowPlacement {
public:
    struct Result {
        WindowRect window;  // the inside of the window, without its frame
        int minWidth = 0, minHeight = 0;
    };

    // A window of `aspect` (width ÷ height) about `share` of the usable height, at least
    // `preferred` logical pixels high where that fits, never larger than the area less the
    // frame (`frameTop` above, `frameSide` on each other side), centred in it. `scale` is
    // window units per logical pixel (the display's density ÷ 96). The minimum size,
    // `minLogicalHeight` logical pixels high, is cut to the window where the area is smaller.
    static Result place(const WindowRect& usable, double scale, double aspect, double share,
                        int preferred, int minLogicalHeight, int frameTop, int frameSide);
    // Window units per logical pixel for a display of that many dots per inch: 1 at 96 and
    // below or when unknown, at most 4.
    static double scaleForDpi(float dpi);
};

}  // namespace pf
