// A text that only shows: in the platform's own font, shrunk to fit its box, taking no
// touches. The platform's own layers (test adverts, the rate dialog) write their words with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/TextField.hpp"

namespace pf {

inline std::shared_ptr<TextField> makeLabel(float w, float h, const std::string& text, float size,
                                            std::uint32_t color) {
    auto tf = std::make_shared<TextField>(w, h, text, "Fredoka", size, color);
    tf->setAutoScale(true);
    tf->setTouchable(false);
    return tf;
}

}  // namespace pf
