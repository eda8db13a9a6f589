// Camera and gallery in a browser: the page's file picker (accept="image/*", with capture for
// the camera). The picked file is written into the app's file system by the page and handed
// over by path, so it goes through the same intake and decoder as on the desktop.
#pragma once

#include <memory>

#include "platform/media/Camera.hpp"
#include "platform/media/Gallery.hpp"

namespace pf {

std::shared_ptr<Gallery> makeWebGallery();
std::shared_ptr<Camera> makeWebCamera();

}  // namespace pf
