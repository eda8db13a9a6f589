// How many window units a logical pixel takes on a display: the desktop's own scale where it
// sets one (Xft.dpi), else the density SDL reports, else the X screen's physical size.
#pragma once

namespace pf {

class DisplayDensity {
public:
    // The display's dots per inch, or 0 when nothing tells.
    static float dpi(int display);
};

}  // namespace pf
