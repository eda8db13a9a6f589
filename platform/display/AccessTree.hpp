// The accessible view of the display tree: the described objects a user can see, in reading
// order, the keyboard focus among them, and activation that acts exactly as a tap. A page's
// mirror and the keyboard both work from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/Key.hpp"
#include "platform/display/Access.hpp"
#include "platform/display/Geometry.hpp"

namespace pf {

class Stage;

struct AccessNode {
    std::uint64_t id = 0;  // stable for the life of the object
    AccessRole role = AccessRole::Button;
    std::string label;  // never empty
    Rect bounds;        // in stage (canvas) units
    bool focused = false;
    std::string value;  // a text box's text
    bool busy = false;  // a text box being typed into
};

class AccessTree {
public:
    // Below this effective alpha an object counts as faded out.
    static constexpr float MIN_ALPHA = 0.05f;

    // The described objects that are visible (with alpha above MIN_ALPHA along their whole
    // path), on the stage, inside the canvas and not beneath a visible modal object; rows top
    // to bottom, each left to right.
    static std::vector<AccessNode> collect(Stage& stage);
    // Changes whenever what collect gives may have changed; cheap while the scene stands still.
    static std::uint64_t revision(Stage& stage);

    // A tap at the centre of the node's hit area, through the stage. False when the id is not
    // in the current tree.
    static bool activate(Stage& stage, std::uint64_t id);

    // The keyboard focus: the id of the focused node, 0 for none (also when the focused object
    // has left the tree).
    static std::uint64_t focusedId(Stage& stage);
    // Focuses a focusable node of the current tree (0 clears the focus); false when it is not.
    // A text box that takes the focus is activated, so typing goes to it.
    static bool focus(Stage& stage, std::uint64_t id);
    // Tab / Shift+Tab: the next / previous focusable node, wrapping around.
    static void moveFocus(Stage& stage, bool backward);
    // Tab, Enter and Space as the keyboard gives them; true when the key was taken. While a
    // text box is being typed into, Enter and Space are its own.
    static bool handleKey(Stage& stage, Key key, bool shift, bool typing);
    // Where the focus ring goes, in canvas units, when a node has the focus.
    static std::optional<Rect> focusRing(Stage& stage);
};

}  // namespace pf
