// A picture on screen: a texture drawn at its own size in canvas units.
#pragma once

#include <cstdint>

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Texture.hpp"

namespace pf {

class Image : public DisplayObject {
public:
    explicit Image(TexturePtr texture);

    const TexturePtr& texture() const { return _texture; }
    // Keeps the current frame size when `resize` is false (frame animations).
    void setTexture(TexturePtr texture, bool resize = true);
    // The picture's size in the object's own space.
    void readjustSize();

    std::uint32_t color() const { return _tint; }
    void setColor(std::uint32_t rgb);
    // Smoothing is always linear; kept so callers can state it.
    void setSmoothing(bool) {}

    Rect localBounds() const override { return {0, 0, _w, _h}; }
    void render(RenderSupport& support, const Matrix& m, float alpha) override;

private:
    TexturePtr _texture;
    float _w = 0, _h = 0;
    std::uint32_t _tint = 0xFFFFFF;
};

}  // namespace pf
