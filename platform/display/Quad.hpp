// A plain coloured rectangle.
#pragma once

#include <cstdint>

#include "platform/display/DisplayObject.hpp"

namespace pf {

// No setter changes the width or height, so localBounds stays as constructed, with its top-left
// corner at the local origin; only the colour can be replaced.
class Quad : public DisplayObject {
public:
    Quad(float width, float height, std::uint32_t rgb = 0xFFFFFF);

    std::uint32_t color() const { return _color; }
    void setColor(std::uint32_t rgb);

    Rect localBounds() const override { return {0, 0, _w, _h}; }
    void render(RenderSupport& support, const Matrix& m, float alpha) override;

private:
    float _w, _h;
    std::uint32_t _color;
};

}  // namespace pf
