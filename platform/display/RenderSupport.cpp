/*
 * Turns local rectangles and textures, each with a matrix, into SDL draw calls. beginFrame resets
 * the counters and clears the output; fillRect and drawTexture then count their draw and its batch
 * before drawing. Upright rectangles are snapped to whole pixels and turned ones become two
 * triangles. Textures are split into centre, size, angle and flip, and those neither turned nor
 * mirrored are first cut to the viewport.
 */
#include "platform/display/RenderSupport.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/device/SdlRenderer.hpp"

namespace pf {

RenderSupport::RenderSupport(Renderer* renderer) : _renderer(sdlRenderer(renderer)) {}

Renderer* RenderSupport::renderer() const {
    return rendererOf(_renderer);
}
namespace {
// Clamps before scaling, so values outside 0 to 1 cannot wrap around in the byte; 0.5 gives 128.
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
    // SDL turns a picture about the centre of its destination, so the centre is the point to carry
    // through the matrix; a corner would move with the angle.
    const Point c = m.transform(w / 2, h / 2);
    const float sx = std::sqrt(m.a * m.a + m.b * m.b);
    float sy = std::sqrt(m.c * m.c + m.d * m.d);
    const float det = m.a * m.d - m.b * m.c;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    // A negative determinant means the transform mirrors. It is always expressed as a vertical
    // flip, with the angle making up the rest: a = -1, d = 1 gives 180 degrees plus a vertical
    // flip, which is a left-right mirror.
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
    // No texture pointer equals this object, and neither does the null that stands for rectangles,
    // so the first draw of a frame always opens a batch.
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
    // Without rotation or skew the edges stay parallel to the axes and a plain fill is enough.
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
        // A rectangle whose edges round to the same pixel draws nothing, though it has been
        // counted already.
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
    // Two triangles that share the diagonal from p0 to p2.
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(_renderer, nullptr, v, 4, idx, 6);
}

bool RenderSupport::clipToOutput(SDL_Rect& src, SDL_FRect& dst) const {
    SDL_Rect out;
    SDL_RenderGetViewport(_renderer, &out);
    const float outW = static_cast<float>(out.w), outH = static_cast<float>(out.h);
    if (dst.w <= 0 || dst.h <= 0 || src.w <= 0 || src.h <= 0) return false;
    if (dst.x >= outW || dst.y >= outH || dst.x + dst.w <= 0 || dst.y + dst.h <= 0) return false;
    // Fully visible, so source and destination stay untouched.
    if (dst.x >= 0 && dst.y >= 0 && dst.x + dst.w <= outW && dst.y + dst.h <= outH) return true;
    // One axis: the source pixels that cover the visible part, whole and with one more on
    // each side for the filter to blend with, and the destination those pixels map to, so
    // the picture lands exactly where it would uncut.
    const auto clip = [](int& s0, int& sLen, float& d0, float& dLen, float limit) {
        // Destination length of one source pixel. Example: 200 source pixels drawn 400 wide from x
        // = -100 on an output 200 wide give 2; first is 50 - 1 = 49 and last is 150 + 1 = 151, so
        // 102 source pixels land at x = -2 with width 204.
        const double perPixel = static_cast<double>(dLen) / sLen;
        const double v0 = std::max(0.0, static_cast<double>(d0)),
                     v1 = std::min(static_cast<double>(limit), static_cast<double>(d0) + dLen);
        const int first =
            std::clamp(static_cast<int>(std::floor((v0 - d0) / perPixel)) - 1, 0, sLen);
        const int last =
            std::clamp(static_cast<int>(std::ceil((v1 - d0) / perPixel)) + 1, first, sLen);
        d0 = static_cast<float>(d0 + first * perPixel);
        dLen = static_cast<float>((last - first) * perPixel);
        s0 += first;
        sLen = last - first;
    };
    clip(src.x, src.w, dst.x, dst.w, outW);
    clip(src.y, src.h, dst.y, dst.h, outH);
    return src.w > 0 && src.h > 0;
}

void RenderSupport::drawTexture(const Matrix& m, const Texture& texture, float w, float h,
                                float alpha, std::uint32_t tintRgb) {
    SDL_Texture* t = texture.data()->textureFor(_renderer);
    if (!t) return;
    ++_drawCalls;
    countBatch(t);
    // SDL keeps both modulations on the texture, which other draws may share, so they are set for
    // every draw.
    SDL_SetTextureAlphaMod(t, byteOf(alpha));
    SDL_SetTextureColorMod(t, (tintRgb >> 16) & 0xFF, (tintRgb >> 8) & 0xFF, tintRgb & 0xFF);
    const Decomposed d = decompose(m, w, h);
    SDL_FRect dst{d.cx - d.w / 2, d.cy - d.h / 2, d.w, d.h};
    const PixelRect& region = texture.region();
    SDL_Rect src{region.x, region.y, region.w, region.h};
    // Clipping assumes that source and destination axes run the same way, so turned or mirrored
    // pictures go to SDL whole.
    if (d.angleDeg == 0.0f && d.flip == SDL_FLIP_NONE) {
        if (!clipToOutput(src, dst)) return;
        SDL_RenderCopyF(_renderer, t, &src, &dst);
    } else {
        SDL_RenderCopyExF(_renderer, t, &src, &dst, d.angleDeg, nullptr, d.flip);
    }
}

}  // namespace pf
