// The one mapping between SDL's key codes and the device's keys (Key).
#pragma once

#include <SDL_keycode.h>

#include <optional>

#include "platform/device/Key.hpp"

namespace pf {

// The key an SDL key code stands for; none for a key the app does not act on.
std::optional<Key> keyFromSdl(SDL_Keycode code);
// The SDL key code that gives `key`, for input made up by scripts and tests.
SDL_Keycode sdlKeyOf(Key key);

}  // namespace pf
