/*
 * Draws display objects into a CPU surface through an SDL software renderer. Each draw gets a
 * renderer from beginDrawing and returns it to endDrawing, which destroys it unless it belongs to
 * a running bundle. Draws and clears then report the new pixels to the texture data and mark the
 * scene changed.
 */
#include "platform/display/RenderTexture.hpp"

#include <cmath>
#include <cstring>

#include "platform/device/SdlRenderer.hpp"
#include "platform/display/RenderSupport.hpp"

namespace pf {

RenderTexture::RenderTexture(float width, float height, float scale)
    : _scale(scale > 0 ? scale : 1.0f) {
    // Rounds up so that a partial pixel still has room: 10.2 units at scale 2 make 21 pixels. The
    // minimum of 1 covers a zero size.
    _data = TextureData::blank(std::max(1, static_cast<int>(std::ceil(width * _scale))),
                               std::max(1, static_cast<int>(std::ceil(height * _scale))));
    _texture = std::make_shared<Texture>(_data, _scale);
}

SDL_Renderer* RenderTexture::beginDrawing() {
    return _bundle ? _bundle : SDL_CreateSoftwareRenderer(_data->surface());
}

void RenderTexture::endDrawing(SDL_Renderer* r) {
    // Queued drawing must reach the surface before its pixels are announced as changed.
    SDL_RenderFlush(r);
    if (r != _bundle) {
        TextureData::forgetRenderer(r);
        SDL_DestroyRenderer(r);
    }
    _data->pixelsChanged();
    DisplayObject::markSceneChanged();
}

void RenderTexture::draw(DisplayObject& object, const Matrix* matrix, float alpha) {
    SDL_Renderer* r = beginDrawing();
    if (!r) return;
    {
        RenderSupport support(rendererOf(r));
        support.setContentScale(_scale);
        const Matrix local = matrix ? *matrix : object.transformationMatrix();
        const Matrix toPixels{_scale, 0, 0, _scale, 0, 0};
        // The scale comes after the local transform, so offsets are scaled too: with scale 2, a
        // point moved to (3, 4) lands on pixel (6, 8).
        object.render(support, local.then(toPixels), alpha * object.alpha());
    }
    endDrawing(r);
}

void RenderTexture::drawBundled(const std::function<void()>& drawing) {
    if (_bundle) {  // already inside a bundle
        drawing();
        return;
    }
    _bundle = SDL_CreateSoftwareRenderer(_data->surface());
    drawing();
    if (!_bundle) return;
    SDL_Renderer* r = _bundle;
    // Cleared before the renderer is destroyed, so later draws make their own.
    _bundle = nullptr;
    SDL_RenderFlush(r);
    TextureData::forgetRenderer(r);
    SDL_DestroyRenderer(r);
}

Raster RenderTexture::toRaster() const {
    SDL_Surface* surface = _data->surface();
    if (!surface) return {};
    Raster raster(surface->w, surface->h);
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        // Copied by rows because the surface's pitch may exceed four bytes times its width.
        std::memcpy(raster.row(y),
                    static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch,
                    static_cast<std::size_t>(surface->w) * 4);
    }
    SDL_UnlockSurface(surface);
    return raster;
}

void RenderTexture::clear() {
    SDL_FillRect(_data->surface(), nullptr, 0);
    _data->pixelsChanged();
    DisplayObject::markSceneChanged();
}

}  // namespace pf
