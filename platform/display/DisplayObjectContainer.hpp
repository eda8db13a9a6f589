// A display object that owns an ordered list of children, drawn bottom (index 0) to top.
#pragma once

#include <vector>

#include "platform/display/DisplayObject.hpp"

namespace pf {

class DisplayObjectContainer : public DisplayObject {
public:
    ~DisplayObjectContainer() override;

    // Adds on top; a child already here moves to the top. A child of another parent moves here.
    DisplayObjectPtr addChild(DisplayObjectPtr child);
    DisplayObjectPtr addChildAt(DisplayObjectPtr child, int index);
    DisplayObjectPtr removeChild(const DisplayObjectPtr& child);
    DisplayObjectPtr removeChild(DisplayObject* child);
    DisplayObjectPtr removeChildAt(int index);
    void removeChildren();

    int numChildren() const { return static_cast<int>(_children.size()); }
    DisplayObjectPtr getChildAt(int index) const;
    DisplayObjectPtr getChildByName(const std::string& name) const;
    int getChildIndex(const DisplayObject* child) const;  // -1 when not a child
    void setChildIndex(const DisplayObject* child, int index);
    void swapChildren(const DisplayObject* a, const DisplayObject* b);
    bool contains(const DisplayObject* object) const;  // itself or a descendant
    const std::vector<DisplayObjectPtr>& children() const { return _children; }

    Rect localBounds() const override;
    DisplayObject* hitTest(Point local) override;
    void render(RenderSupport& support, const Matrix& parentMatrix, float parentAlpha) override;

protected:
    void collectSubtree(std::vector<DisplayObjectPtr>& out) override;

private:
    std::vector<DisplayObjectPtr> _children;
};

// A plain container.
class Sprite : public DisplayObjectContainer {};

}  // namespace pf
