// A horizontal three-slice picture: a texture cut into a left cap, a middle and a right cap.
// Made wider, only the middle stretches; the caps keep their size (narrower than both caps
// together, the caps shrink alike and the middle vanishes).
#pragma once

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Texture.hpp"

namespace pf {

class ThreeSliceImage : public DisplayObject {
public:
    // leftCap and middle are in the texture's units; the rest of its width is the right cap.
    // Throws std::logic_error for a missing texture or slices that do not fit it.
    ThreeSliceImage(TexturePtr texture, float leftCap, float middle);

    const TexturePtr& texture() const { return _texture; }
    float leftCap() const { return _leftW; }
    float middle() const { return _middleW; }
    float rightCap() const { return _rightW; }

    // The width in the parent's space at the current scale, reached by stretching the middle.
    void setWidth(float w) override;

    Rect localBounds() const override { return {0, 0, _w, _h}; }
    void render(RenderSupport& support, const Matrix& m, float alpha) override;

private:
    TexturePtr _texture;
    TexturePtr _slices[3];
    float _leftW, _middleW, _rightW;  // the slices' own widths
    float _w, _h;
};

}  // namespace pf
