/*
 * Draws one texture over a frame of _w by _h with a tint; without a texture the frame is zero and
 * nothing is drawn. setTexture and setColor ignore an unchanged value.
 */
#include "platform/display/Image.hpp"

#include "platform/display/RenderSupport.hpp"

namespace pf {

Image::Image(TexturePtr texture) : _texture(std::move(texture)) {
    readjustSize();
}

void Image::setTexture(TexturePtr texture, bool resize) {
    if (texture == _texture) return;
    _texture = std::move(texture);
    if (resize) readjustSize();
    markSceneChanged();
}

void Image::readjustSize() {
    _w = _texture ? _texture->width() : 0;
    _h = _texture ? _texture->height() : 0;
    markSceneChanged();
}

void Image::setColor(std::uint32_t rgb) {
    // The top byte is dropped first, so 0xFF00FF00 equals a stored 0x00FF00.
    rgb &= 0xFFFFFF;
    if (rgb == _tint) return;
    _tint = rgb;
    markSceneChanged();
}

void Image::render(RenderSupport& support, const Matrix& m, float alpha) {
    if (_texture) support.drawTexture(m, *_texture, _w, _h, alpha, _tint);
}

}  // namespace pf
