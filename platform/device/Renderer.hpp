// The renderer the device draws with, as the layers above it hand it around: an opaque handle,
// so that no header the app sees names the library that draws. Sources of platform/ reach the
// library's renderer through SdlRenderer.hpp.
#pragma once

namespace pf {

struct Renderer;

}  // namespace pf
