// A still of the canvas as it was drawn at the moment it was taken, shown as one picture of
// the canvas's size: what a cross-fade between two screens fades out over the screen that
// follows, so that every point of the frame is a blend of the two screens. It is drawn with
// the device's own renderer into a texture of the view port's size, once; without a renderer
// it shows nothing.
#pragma once

#include <memory>

#include "platform/display/DisplayObject.hpp"

struct SDL_Renderer;
struct SDL_Texture;

namespace pf {

class DisplayEngine;

class StageStill : public DisplayObject {
public:
    // The engine's stage as it is now, drawn at the engine's view port.
    static std::shared_ptr<StageStill> take(DisplayEngine& engine);
    ~StageStill() override;
    StageStill(const StageStill&) = delete;
    StageStill& operator=(const StageStill&) = delete;

    // Whether a picture was taken.
    bool empty() const { return _texture == nullptr; }
    Rect localBounds() const override { return {0, 0, _w, _h}; }
    void render(RenderSupport& support, const Matrix& m, float alpha) override;

private:
    StageStill(float width, float height) : _w(width), _h(height) {}

    float _w, _h;
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _texture = nullptr;
};

}  // namespace pf
