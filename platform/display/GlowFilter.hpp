// An outer glow: the shape of a picture's opaque parts, blurred, strengthened and filled with
// one colour, drawn beneath the picture. The blur is a box blur of blurX × blurY canvas units
// run `quality` times in each direction (separably), so the glow looks the same at every
// pixel density. Inner and knockout glows are not provided.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/display/Geometry.hpp"
#include "platform/display/Texture.hpp"

namespace pf {

class RenderSupport;

class GlowFilter {
public:
    explicit GlowFilter(std::uint32_t color, float alpha = 1.0f, float blurX = 6.0f,
                        float blurY = 6.0f, float strength = 2.0f, int quality = 1);

    std::uint32_t color() const { return _color; }
    float alpha() const { return _alpha; }
    float blurX() const { return _blurX; }
    float blurY() const { return _blurY; }
    float strength() const { return _strength; }
    int quality() const { return _quality; }

    // The glow of a picture `scale` pixels per unit: a picture `padding` pixels larger on each
    // side, in the glow's colour with the blurred, strengthened alpha.
    struct Glow {
        std::shared_ptr<TextureData> data;
        int padX = 0, padY = 0;
    };
    Glow glowOf(SDL_Surface* source, float scale) const;

    // Draws the glow of `source` (drawn over the local rectangle 0, 0, w, h of `m`) beneath
    // where the source goes. The glow is made again only when the source changes.
    void drawBeneath(RenderSupport& support, const Matrix& m,
                     const std::shared_ptr<TextureData>& source, float w, float h, float scale,
                     float alpha);

private:
    std::uint32_t _color;
    float _alpha, _blurX, _blurY, _strength;
    int _quality;
    // The last glow made, and what it was made from.
    std::weak_ptr<TextureData> _madeFrom;
    float _madeAtScale = 0;
    Glow _made;
};

}  // namespace pf
