/*
 * Holds pixels row after row in one vector; the checked accessors share a single bounds test that
 * also yields the offset.
 */
#include "platform/media/Raster.hpp"

#include <algorithm>
#include <stdexcept>

namespace pf {

Raster::Raster(int width, int height, std::uint32_t fill) : _width(width), _height(height) {
    if (width < 0 || height < 0) throw std::invalid_argument("Raster: negative size");
    // Both sides are widened before the multiplication, so the product is not computed in int.
    _pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

std::size_t Raster::indexOf(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        throw std::out_of_range("Raster: pixel outside the raster");
    }
    // In a raster 10 wide, x 3 and y 2 give 2 * 10 + 3 = 23.
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) +
           static_cast<std::size_t>(x);
}

std::uint32_t Raster::pixel(int x, int y) const {
    return _pixels[indexOf(x, y)];
}

void Raster::setPixel(int x, int y, std::uint32_t argb) {
    _pixels[indexOf(x, y)] = argb;
}

void Raster::fill(std::uint32_t argb) {
    std::fill(_pixels.begin(), _pixels.end(), argb);
}

}  // namespace pf
