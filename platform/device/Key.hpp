// The keys that the app and its controls act on, in the device layer's own terms: each target
// maps its native key codes onto these in one place (SdlKeys on SDL), so that nothing above
// the device knows a windowing library's codes.
#pragma once

namespace pf {

enum class Key {
    Back,  // the device's Back key; Escape on a desktop keyboard
    Backspace,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    Enter,  // either Return key, or Enter on the keypad
    Tab,
    Space,
};

}  // namespace pf
