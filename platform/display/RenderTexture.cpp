#include "platform/display/RenderTexture.hpp"

#include <cmath>

#include "platform/display/RenderSupport.hpp"

namespace pf {

RenderTexture::RenderTexture(float width, float height, float scale)
    : _scale(scale > 0 ? scale : 1.0f) {
    _data = TextureData::blank(std::max(1, static_cast<int>(std::ceil(width * _scale))),
                               std::max(1, static_cast<int>(std::ceil(height * _scale))));
    _texture = std::make_shared<Texture>(_data, _scale);
}

void RenderTexture::draw(DisplayObject& object, const Matrix* matrix, float alpha) {
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(_data->surface());
    if (!r) return;
    {
        RenderSupport support(r);
        support.setContentScale(_scale);
        const Matrix local = matrix ? *matrix : object.transformationMatrix();
        const Matrix toPixels{_scale, 0, 0, _scale, 0, 0};
        object.render(support, local.then(toPixels), alpha * object.alpha());
        SDL_RenderFlush(r);
    }
    TextureData::forgetRenderer(r);
    SDL_DestroyRenderer(r);
    _data->pixelsChanged();
    DisplayObject::markSceneChanged();
}

void RenderTexture::clear() {
    SDL_FillRect(_data->surface(), nullptr, 0);
    _data->pixelsChanged();
    DisplayObject::markSceneChanged();
}

}  // namespace pf
