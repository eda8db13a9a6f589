// What a display object is to assistive technology and the keyboard: a control, a text box, a
// heading or an advert, with the name it is announced by. Objects without it are decoration.
#pragma once

#include <string>

namespace pf {

enum class AccessRole { Button, TextBox, Heading, Advert };

struct AccessInfo {
    AccessRole role = AccessRole::Button;
    // The announced name, from the language table; an empty label falls back to the object's
    // name (with a warning in the debug log), so no control goes without one.
    std::string label;
};

// "button", "textbox", "heading", "advert".
const char* accessRoleName(AccessRole role);
// Whether the keyboard stops on objects of the role (buttons and text boxes).
bool accessRoleFocusable(AccessRole role);

}  // namespace pf
