// What a display object is to assistive technology and the keyboard: a control, a text box, a
// heading or an advert, with the name it is announced by. Objects without it are decoration.
#pragma once

#include <memory>
#include <string>

namespace pf {

class DisplayObject;

enum class AccessRole { Button, TextBox, Heading, Advert };

struct AccessInfo {
    AccessInfo(AccessRole r, std::string l, std::weak_ptr<const DisplayObject> c = {})
        : role(r), label(std::move(l)), caption(std::move(c)) {}

    AccessRole role;
    // The announced name, from the language table; an empty label falls back to the object's
    // name (with a warning in the debug log), so no control goes without one.
    std::string label;
    // A visible text beside the control that names it (a caption under a picture button):
    // the node's bounds, and the focus ring, take it in.
    std::weak_ptr<const DisplayObject> caption;
};

// "button", "textbox", "heading", "advert".
const char* accessRoleName(AccessRole role);
// Whether the keyboard stops on objects of the role (buttons and text boxes).
bool accessRoleFocusable(AccessRole role);

}  // namespace pf
