/*
 * Translates between SDL key codes and the device's keys by searching one small table from the
 * top, in either direction. Several codes may give the same key, so the order of the rows decides
 * which code comes back.
 */
#include "platform/device/SdlKeys.hpp"

#include <array>
#include <utility>

namespace pf {
namespace {

// Each key's first code is the one sdlKeyOf gives.
constexpr std::array<std::pair<SDL_Keycode, Key>, 16> KEYS{{
    {SDLK_AC_BACK, Key::Back},
    {SDLK_ESCAPE, Key::Back},
    {SDLK_BACKSPACE, Key::Backspace},
    {SDLK_DELETE, Key::Delete},
    {SDLK_LEFT, Key::Left},
    {SDLK_RIGHT, Key::Right},
    {SDLK_UP, Key::Up},
    {SDLK_DOWN, Key::Down},
    {SDLK_HOME, Key::Home},
    {SDLK_END, Key::End},
    {SDLK_RETURN, Key::Enter},
    {SDLK_RETURN2, Key::Enter},
    {SDLK_KP_ENTER, Key::Enter},
    {SDLK_TAB, Key::Tab},
    {SDLK_SPACE, Key::Space},
    {SDLK_KP_SPACE, Key::Space},
}};

}  // namespace

std::optional<Key> keyFromSdl(SDL_Keycode code) {
    for (const auto& [sdl, key] : KEYS) {
        if (sdl == code) return key;
    }
    return std::nullopt;
}

// Key::Enter has three rows and gives SDLK_RETURN, the first; a key without a row gives
// SDLK_UNKNOWN.
SDL_Keycode sdlKeyOf(Key key) {
    for (const auto& [sdl, k] : KEYS) {
        if (k == key) return sdl;
    }
    return SDLK_UNKNOWN;
}

}  // namespace pf
