/*
 * Cuts one texture into three side by side, all over the same pixel data, and draws them in a row.
 * The constructor fixes the slices and their own widths. After that setWidth changes only the
 * total, from which render works out each slice's drawn width.
 */
#include "platform/controls/ThreeSliceImage.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/display/RenderSupport.hpp"

namespace pf {

ThreeSliceImage::ThreeSliceImage(TexturePtr texture, float leftCap, float middle)
    : _texture(std::move(texture)) {
    if (!_texture) throw std::logic_error("ThreeSliceImage: texture cannot be null");
    const PixelRect& r = _texture->region();
    const float scale = _texture->scale();
    // Slices are cut on whole pixels of the texture.
    const int leftPx = static_cast<int>(std::lround(leftCap * scale));
    const int middlePx = static_cast<int>(std::lround(middle * scale));
    if (leftCap < 0 || middle < 0 || leftPx + middlePx > r.w) {
        throw std::logic_error("ThreeSliceImage: the slices do not fit the texture");
    }
    // The right cap takes the remaining pixels, so the three add up to the region: 50 pixels at
    // scale 2 with 10 and 4 units give 20, 8 and 22.
    const int widths[3] = {leftPx, middlePx, r.w - leftPx - middlePx};
    int x = r.x;
    for (int i = 0; i < 3; ++i) {
        _slices[i] =
            std::make_shared<Texture>(_texture->data(), PixelRect{x, r.y, widths[i], r.h}, scale);
        x += widths[i];
    }
    _leftW = static_cast<float>(widths[0]) / scale;
    _middleW = static_cast<float>(widths[1]) / scale;
    _rightW = static_cast<float>(widths[2]) / scale;
    _w = _texture->width();
    _h = _texture->height();
}

void ThreeSliceImage::setWidth(float w) {
    const float sx = std::fabs(scaleX());
    // At scale 2 a width of 100 is 50 locally; at scale 0 it is taken undivided.
    const float local = std::max(0.0f, sx > 0 ? w / sx : w);
    if (local == _w) return;
    _w = local;
    markSceneChanged();
}

void ThreeSliceImage::render(RenderSupport& support, const Matrix& m, float alpha) {
    const float caps = _leftW + _rightW;
    float widths[3] = {_leftW, _w - caps, _rightW};
    if (_w < caps) {
        // With caps of 20 and 40, a width of 30 gives 0.5: they draw 10 and 20 wide.
        const float k = caps > 0 ? _w / caps : 0;
        widths[0] = _leftW * k;
        widths[1] = 0;
        widths[2] = _rightW * k;
    }
    float x = 0;
    for (int i = 0; i < 3; ++i) {
        if (widths[i] > 0 && _slices[i]->region().w > 0) {
            const Matrix at = Matrix{1, 0, 0, 1, x, 0}.then(m);
            support.drawTexture(at, *_slices[i], widths[i], _h, alpha);
        }
        x += widths[i];
    }
}

}  // namespace pf
