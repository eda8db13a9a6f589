#include "platform/display/GlowFilter.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/display/RenderSupport.hpp"

namespace pf {
namespace {

// One box-blur pass along a line of n values `stride` apart, with a box `width` values wide
// centred on each value: whole values within `core` of it, and the fraction `edge` of the
// two values just beyond, so that boxes of any width stay centred. Outside the line is 0.
void boxPass(std::vector<float>& v, std::vector<float>& tmp, int start, int n, int stride, int core,
             float edge, float width) {
    const auto value = [&](int i) {
        return i < 0 || i >= n ? 0.0f : v[static_cast<std::size_t>(start + i * stride)];
    };
    tmp.assign(static_cast<std::size_t>(n), 0.0f);
    float sum = 0;  // over [i - core, i + core]
    for (int k = -core; k <= core; ++k) sum += value(k);
    for (int i = 0; i < n; ++i) {
        tmp[static_cast<std::size_t>(i)] =
            (sum + edge * (value(i - core - 1) + value(i + core + 1))) / width;
        sum += value(i + core + 1) - value(i - core);
    }
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(start + i * stride)] = tmp[static_cast<std::size_t>(i)];
}

// A box of `width` pixels as whole values either side of the centre plus a fraction.
struct Box {
    int core;
    float edge;
    float width;
    int reach() const { return core + (edge > 0 ? 1 : 0); }
};
Box boxOf(float width) {
    width = std::max(1.0f, width);
    const float half = (width - 1) / 2;
    const int core = static_cast<int>(std::floor(half));
    return {core, half - static_cast<float>(core), width};
}

}  // namespace

GlowFilter::GlowFilter(std::uint32_t color, float alpha, float blurX, float blurY, float strength,
                       int quality)
    : _color(color & 0xFFFFFF),
      _alpha(std::clamp(alpha, 0.0f, 1.0f)),
      _blurX(std::max(0.0f, blurX)),
      _blurY(std::max(0.0f, blurY)),
      _strength(std::max(0.0f, strength)),
      _quality(std::clamp(quality, 1, 15)) {}

GlowFilter::Glow GlowFilter::glowOf(SDL_Surface* source, float scale) const {
    Glow glow;
    if (!source || source->format->format != SDL_PIXELFORMAT_ARGB8888) return glow;
    const Box bx = boxOf(_blurX * scale), by = boxOf(_blurY * scale);
    // Each pass spreads the shape by the box's reach each way.
    glow.padX = bx.reach() * _quality + 1;
    glow.padY = by.reach() * _quality + 1;
    const int w = source->w + 2 * glow.padX, h = source->h + 2 * glow.padY;
    std::vector<float> a(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0.0f);
    SDL_LockSurface(source);
    for (int y = 0; y < source->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(source->pixels) + y * source->pitch);
        for (int x = 0; x < source->w; ++x)
            a[static_cast<std::size_t>((y + glow.padY) * w + x + glow.padX)] =
                static_cast<float>(row[x] >> 24);
    }
    SDL_UnlockSurface(source);
    std::vector<float> tmp;
    for (int q = 0; q < _quality; ++q) {
        if (bx.width > 1)
            for (int y = 0; y < h; ++y) boxPass(a, tmp, y * w, w, 1, bx.core, bx.edge, bx.width);
        if (by.width > 1)
            for (int x = 0; x < w; ++x) boxPass(a, tmp, x, h, w, by.core, by.edge, by.width);
    }
    std::vector<std::uint32_t> argb(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        const float v = std::min(255.0f, a[i] * _strength) * _alpha;
        argb[i] = (static_cast<std::uint32_t>(std::lround(v)) << 24) | _color;
    }
    glow.data = TextureData::fromPixels(w, h, argb.data());
    return glow;
}

void GlowFilter::drawBeneath(RenderSupport& support, const Matrix& m,
                             const std::shared_ptr<TextureData>& source, float w, float h,
                             float scale, float alpha) {
    if (!source || source->width() <= 0 || source->height() <= 0) return;
    if (_madeFrom.lock() != source || _madeAtScale != scale) {
        _made = glowOf(source->surface(), scale);
        _madeFrom = source;
        _madeAtScale = scale;
    }
    if (!_made.data) return;
    // Units per pixel of the source as it is drawn.
    const float ux = w / static_cast<float>(source->width());
    const float uy = h / static_cast<float>(source->height());
    const float px = static_cast<float>(_made.padX) * ux, py = static_cast<float>(_made.padY) * uy;
    const Texture t(_made.data, 1.0f);
    support.drawTexture(Matrix{1, 0, 0, 1, -px, -py}.then(m), t, w + 2 * px, h + 2 * py, alpha);
}

}  // namespace pf
