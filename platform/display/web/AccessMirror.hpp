// The browser's side of the accessible view: hands the page the list of described objects
// (AccessTree) whenever it may have changed or the canvas's fit moved, for the page to keep one
// element per control over the canvas; the page's activations and focus come back through it.
#pragma once

#include <cstdint>
#include <string>

namespace pf {

class AccessMirror {
public:
    // Starts (or stops) following the tree after each turn of the loop.
    static void setEnabled(bool on);
    // Looks whether the tree or the fit changed; if so, and the list differs, tells the page.
    static void update();
    // What the mirror cost: turns looked at, lists built, lists sent, and the milliseconds
    // spent in update() (the page's work on a list included), as JSON.
    static std::string stats();
};

}  // namespace pf
