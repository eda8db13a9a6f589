// Draws the display tree's primitives with an SDL renderer and counts the draw calls.
// Pictures go through SDL_RenderCopyExF (rotation and mirroring included) and plain
// rectangles through SDL_RenderFillRect; geometry is used only for rotated rectangles.
#pragma once

#include <cstdint>

#include "platform/device/Renderer.hpp"
#include "platform/display/Geometry.hpp"
#include "platform/display/Texture.hpp"

struct SDL_Rect;
struct SDL_FRect;

namespace pf {

class RenderSupport {
public:
    explicit RenderSupport(Renderer* renderer);

    Renderer* renderer() const;
    // Device pixels per canvas unit of the frame being drawn (text renders at this density).
    float contentScale() const { return _contentScale; }
    void setContentScale(float s) { _contentScale = s; }

    void beginFrame(std::uint32_t clearRgb);
    // A w × h rectangle of the local space of `m`, in a 0xRRGGBB colour.
    void fillRect(const Matrix& m, float w, float h, std::uint32_t rgb, float alpha);
    // The texture over the local rectangle (0, 0, w, h) of `m`, tinted by a 0xRRGGBB colour.
    void drawTexture(const Matrix& m, const Texture& texture, float w, float h, float alpha,
                     std::uint32_t tintRgb = 0xFFFFFF);

    int drawCalls() const { return _drawCalls; }
    // Runs of consecutive draws that share a texture (rectangles count as one texture): what
    // a batching renderer can send to the GPU as one draw each.
    int batches() const { return _batches; }

private:
    // Cuts an unrotated picture's source and destination to the renderer's output (software
    // renderers would otherwise scale the whole of a picture far larger than the screen, as
    // the circle overlay's is). False when nothing of it is on the output.
    bool clipToOutput(SDL_Rect& src, SDL_FRect& dst) const;

    SDL_Renderer* _renderer;
    float _contentScale = 1.0f;
    int _drawCalls = 0;
    int _batches = 0;
    const void* _lastTexture = this;  // nothing drawn yet
    void countBatch(const void* texture) {
        if (texture != _lastTexture) ++_batches;
        _lastTexture = texture;
    }
};

}  // namespace pf
