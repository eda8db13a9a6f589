// The root of the display tree: a canvas of fixed logical size. It routes touches to the
// object under the finger and announces resizes of the device surface.
#pragma once

#include <memory>
#include <vector>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/TouchEvent.hpp"

namespace pf {

class Stage : public DisplayObjectContainer {
public:
    Stage(float width, float height);

    float stageWidth() const { return _w; }
    float stageHeight() const { return _h; }
    void setStageSize(float w, float h);
    std::uint32_t color() const { return _color; }
    void setColor(std::uint32_t rgb) { _color = rgb; }

    // Objects that also cover the bars beside a canvas that does not fill the surface (the
    // app's background), drawn there stretched to the whole surface, in this order.
    void setBackdrop(std::vector<std::weak_ptr<DisplayObject>> objects);
    const std::vector<std::weak_ptr<DisplayObject>>& backdrop() const { return _backdrop; }

    // A touch at a canvas point. A began touch picks its target; its moves and end follow it.
    void processTouch(TouchPhase phase, float x, float y);
    // The object a touch beginning at a canvas point goes to. It is the topmost object drawn
    // there, unless the point is in the hit area of objects drawn above it (or holding it):
    // then it goes to the one of those whose drawn bounds are nearest the point (the topmost
    // of equals), or to the part of it drawn there.
    DisplayObject* touchTargetAt(Point p);
    // Tells listeners that the device surface is now width × height pixels.
    void announceResize(int width, int height);

    // The stage itself answers where no child does.
    DisplayObject* hitTest(Point local) override;
    Rect localBounds() const override { return {0, 0, _w, _h}; }

private:
    float _w, _h;
    std::uint32_t _color = 0x000000;
    std::vector<std::weak_ptr<DisplayObject>> _backdrop;
    std::weak_ptr<DisplayObject> _touchTarget;
    bool _touching = false;
};

}  // namespace pf
