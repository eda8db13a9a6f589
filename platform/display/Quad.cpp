/*
 * Holds a size and a 24-bit colour and hands both to RenderSupport::fillRect; the scene is marked
 * changed only when the masked colour differs.
 */
#include "platform/display/Quad.hpp"

#include "platform/display/RenderSupport.hpp"

namespace pf {

Quad::Quad(float width, float height, std::uint32_t rgb)
    : _w(width), _h(height), _color(rgb & 0xFFFFFF) {}

void Quad::setColor(std::uint32_t rgb) {
    rgb &= 0xFFFFFF;
    if (rgb == _color) return;
    _color = rgb;
    markSceneChanged();
}

void Quad::render(RenderSupport& support, const Matrix& m, float alpha) {
    support.fillRect(m, _w, _h, _color, alpha);
}

}  // namespace pf
