// An off-screen texture that display objects can be drawn into. It draws on the CPU with a
// software renderer of its own, so it works the same with any screen renderer and headless,
// and the result is an ordinary picture.
#pragma once

#include <functional>
#include <memory>

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Texture.hpp"
#include "platform/media/Raster.hpp"

namespace pf {

class RenderTexture {
public:
    // Size in canvas units; `scale` pixels per unit.
    RenderTexture(float width, float height, float scale = 1.0f);

    // Draws the object with its own transform (or `matrix` in its place), relative to the
    // texture's top-left corner.
    void draw(DisplayObject& object, const Matrix* matrix = nullptr, float alpha = 1.0f);
    // Runs `drawing`, whose draw calls then share one renderer: pictures they draw are
    // uploaded to it once, not once per call.
    void drawBundled(const std::function<void()>& drawing);
    void clear();
    // A copy of the pixels drawn so far (0xAARRGGBB), for saving or encoding elsewhere.
    Raster toRaster() const;
    TexturePtr texture() const { return _texture; }
    float width() const { return _texture->width(); }
    float height() const { return _texture->height(); }

private:
    SDL_Renderer* beginDrawing();
    void endDrawing(SDL_Renderer* renderer);

    std::shared_ptr<TextureData> _data;
    SDL_Renderer* _bundle = nullptr;
    TexturePtr _texture;
    float _scale;
};

}  // namespace pf
