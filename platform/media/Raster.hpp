// Pictures in memory for decoding, drawing and saving: 32-bit ARGB pixels (0xAARRGGBB in a
// uint32_t), straight alpha, rows top to bottom without padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pf {

class Raster {
public:
    Raster() = default;
    // Throws std::invalid_argument for a negative size.
    Raster(int width, int height, std::uint32_t fill = 0);

    int width() const { return _width; }
    int height() const { return _height; }
    bool empty() const { return _width == 0 || _height == 0; }

    std::vector<std::uint32_t>& pixels() { return _pixels; }
    const std::vector<std::uint32_t>& pixels() const { return _pixels; }
    std::uint32_t* row(int y) { return _pixels.data() + static_cast<std::size_t>(y) * _width; }
    const std::uint32_t* row(int y) const {
        return _pixels.data() + static_cast<std::size_t>(y) * _width;
    }

    // Throw std::out_of_range outside the raster.
    std::uint32_t pixel(int x, int y) const;
    void setPixel(int x, int y, std::uint32_t argb);

    void fill(std::uint32_t argb);

    bool operator==(const Raster& other) const = default;

private:
    std::size_t indexOf(int x, int y) const;

    int _width = 0;
    int _height = 0;
    std::vector<std::uint32_t> _pixels;
};

}  // namespace pf
