#include "platform/display/RenderSupport.hpp"

#include <cmath>

namespace pf {
namespace {
Uint8 byteOf(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

struct Decomposed {
    float cx, cy, w, h, angleDeg;
    SDL_RendererFlip flip;
};

// Splits a transform of the rectangle (0,0,w,h) into centre, size, angle and mirroring,
// which is all SDL_RenderCopyExF can express (no skew; the app uses none).
Decomposed decompose(const Matrix& m, float w, float h) {
    const Point c = m.transform(w / 2, h / 2);
    const float sx = std::sqrt(m.a * m.a + m.b * m.b);
    float sy = std::sqrt(m.c * m.c + m.d * m.d);
    const float det = m.a * m.d - m.b * m.c;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    if (det < 0) {
        flip = SDL_FLIP_VERTICAL;
        sy = -sy;
    }
    const float angle = std::atan2(m.b, m.a) * 180.0f / static_cast<float>(M_PI);
    return {c.x, c.y, w * sx, h * std::fabs(sy), angle, flip};
}
}  // namespace

void RenderSupport::beginFrame(std::uint32_t clearRgb) {
    _drawCalls = 0;
    _batches = 0;
    _lastTexture = this;
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, (clearRgb >> 16) & 0xFF, (clearRgb >> 8) & 0xFF,
                           clearRgb & 0xFF, 255);
    SDL_RenderClear(_renderer);
}

void RenderSupport::fillRect(const Matrix& m, float w, float h, std::uint32_t rgb, float alpha) {
    const Uint8 r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF, a = byteOf(alpha);
    ++_drawCalls;
    countBatch(nullptr);
    if (std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f) {
        const Rect dst = m.transformRect({0, 0, w, h});
        SDL_SetRenderDrawBlendMode(_renderer, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(_renderer, r, g, b, a);
        // Whole pixels between rounded edges: renderers that cut x and w separately would
        // otherwise lose the last column of a rectangle that ends on the surface's edge.
        const int x0 = static_cast<int>(std::lround(dst.x)),
                  y0 = static_cast<int>(std::lround(dst.y));
        const int x1 = static_cast<int>(std::lround(dst.right())),
                  y1 = static_cast<int>(std::lround(dst.bottom()));
        if (x1 <= x0 || y1 <= y0) return;
        const SDL_Rect ir{x0, y0, x1 - x0, y1 - y0};
        SDL_RenderFillRect(_renderer, &ir);
        return;
    }
    const SDL_Color col{r, g, b, a};
    const Point p0 = m.transform(0, 0), p1 = m.transform(w, 0), p2 = m.transform(w, h),
                p3 = m.transform(0, h);
    const SDL_Vertex v[4] = {{{p0.x, p0.y}, col, {0, 0}},
                             {{p1.x, p1.y}, col, {0, 0}},
                             {{p2.x, p2.y}, col, {0, 0}},
                             {{p3.x, p3.y}, col, {0, 0}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(_renderer, nullptr, v, 4, idx, 6);
}

void RenderSupport::drawTexture(const Matrix& m, const Texture& texture, float w, float h,
                                float alpha, std::uint32_t tintRgb) {
    SDL_Texture* t = texture.data()->textureFor(_renderer);
    if (!t) return;
    ++_drawCalls;
    countBatch(t);
    SDL_SetTextureAlphaMod(t, byteOf(alpha));
    SDL_SetTextureColorMod(t, (tintRgb >> 16) & 0xFF, (tintRgb >> 8) & 0xFF, tintRgb & 0xFF);
    const Decomposed d = decompose(m, w, h);
    const SDL_FRect dst{d.cx - d.w / 2, d.cy - d.h / 2, d.w, d.h};
    const SDL_Rect& src = texture.region();
    if (d.angleDeg == 0.0f && d.flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(_renderer, t, &src, &dst);
    } else {
        SDL_RenderCopyExF(_renderer, t, &src, &dst, d.angleDeg, nullptr, d.flip);
    }
}

}  // namespace pf
