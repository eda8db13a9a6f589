/*
 * Draws the engine's stage once into a render-target texture and from then on shows that texture
 * as an ordinary display object. take() returns an object in every case; when a step before the
 * drawing fails, its texture stays null, which render() and the destructor check for.
 */
#include "platform/display/StageStill.hpp"

#include <SDL.h>

#include <cmath>

#include "platform/device/Device.hpp"
#include "platform/device/SdlRenderer.hpp"
#include "platform/display/DisplayEngine.hpp"
#include "platform/display/RenderSupport.hpp"

namespace pf {

std::shared_ptr<StageStill> StageStill::take(DisplayEngine& engine) {
    const auto& stage = engine.stage();
    std::shared_ptr<StageStill> still(new StageStill(stage->stageWidth(), stage->stageHeight()));
    Device* device = Device::current();
    SDL_Renderer* renderer = device ? sdlRenderer(device->renderer()) : nullptr;
    const Rect& port = engine.viewPort();
    const int w = static_cast<int>(std::lround(port.width)),
              h = static_cast<int>(std::lround(port.height));
    if (!renderer || w <= 0 || h <= 0) return still;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!texture) return still;
    // The target in use is kept so it can be put back after the drawing; until then every draw
    // lands in the texture.
    SDL_Texture* before = SDL_GetRenderTarget(renderer);
    if (SDL_SetRenderTarget(renderer, texture) != 0) {
        SDL_DestroyTexture(texture);
        return still;
    }
    // The canvas as the frame draws it, without the view port's offset.
    RenderSupport support(rendererOf(renderer));
    support.setContentScale(engine.contentScaleFactor());
    support.beginFrame(stage->color());
    // Stretches the canvas over the whole texture: a canvas 480 wide in a port 960 pixels wide
    // gets a factor of 2, so its right edge lands on pixel 960.
    const Matrix toTexture{port.width / stage->stageWidth(),   0, 0,
                           port.height / stage->stageHeight(), 0, 0};
    stage->render(support, toTexture, 1.0f);
    SDL_SetRenderTarget(renderer, before);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    still->_renderer = renderer;
    still->_texture = texture;
    return still;
}

StageStill::~StageStill() {
    if (_texture) SDL_DestroyTexture(_texture);
}

void StageStill::render(RenderSupport& support, const Matrix& m, float alpha) {
    // Drawn only by the renderer it was taken with (a lost context takes it with it).
    if (!_texture || sdlRenderer(support.renderer()) != _renderer) return;
    const Rect dst = m.transformRect({0, 0, _w, _h});
    const SDL_FRect to{dst.x, dst.y, dst.width, dst.height};
    // Clamped before the cast, since Uint8 holds only 0 to 255; an alpha of 0.5 becomes 128.
    SDL_SetTextureAlphaMod(
        _texture,
        static_cast<Uint8>(std::lround(std::fmin(std::fmax(alpha, 0.0f), 1.0f) * 255.0f)));
    SDL_RenderCopyF(_renderer, _texture, nullptr, &to);
}

}  // namespace pf
