// For sources of platform/ only: the SDL renderer behind the opaque handle, and back.
#pragma once

#include <SDL.h>

#include "platform/device/Renderer.hpp"

namespace pf {

inline SDL_Renderer* sdlRenderer(Renderer* renderer) {
    return reinterpret_cast<SDL_Renderer*>(renderer);
}
inline Renderer* rendererOf(SDL_Renderer* renderer) {
    return reinterpret_cast<Renderer*>(renderer);
}

}  // namespace pf
