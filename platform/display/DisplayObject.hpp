// The display tree: every visible thing is a DisplayObject held by shared_ptr; a container
// owns its children and a child keeps a plain back pointer to its parent.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/Access.hpp"
#include "platform/display/Geometry.hpp"
#include "platform/events/EventDispatcher.hpp"

namespace pf {

class DisplayObjectContainer;
class Stage;
class RenderSupport;

// Event types of the display tree.
struct DisplayEvents {
    static inline const std::string ADDED = "added";                          // bubbles
    static inline const std::string ADDED_TO_STAGE = "addedToStage";          // to each object
    static inline const std::string REMOVED = "removed";                      // bubbles
    static inline const std::string REMOVED_FROM_STAGE = "removedFromStage";  // to each object
    static inline const std::string TRIGGERED = "triggered";                  // buttons, bubbles
    static inline const std::string RESIZE = "resize";                        // stage
    static inline const std::string TOUCH = "touch";                          // bubbles
};

// A touch target larger than what is drawn, in canvas units: the object takes touches on its
// canvas bounds grown by `margin` on every side, and grown further about their centre to at
// least minWidth × minHeight. What is drawn does not change.
struct HitArea {
    float minWidth = 0, minHeight = 0, margin = 0;

    // What a finger needs, on a canvas of `unitsPerDp` units per dp: at least 48 dp square,
    // and 16 dp beyond the drawn edges, so that a touch just beside a small control, or in the
    // narrow gap between two, reaches the nearer one instead of nothing.
    static HitArea finger(float unitsPerDp) {
        return {48 * unitsPerDp, 48 * unitsPerDp, 16 * unitsPerDp};
    }
};

class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject();
    ~DisplayObject() override;

    float x() const { return _x; }
    float y() const { return _y; }
    float pivotX() const { return _pivotX; }
    float pivotY() const { return _pivotY; }
    float scaleX() const { return _scaleX; }
    float scaleY() const { return _scaleY; }
    float rotation() const { return _rotation; }  // radians
    float alpha() const { return _alpha; }
    bool visible() const { return _visible; }
    bool touchable() const { return _touchable; }
    const std::string& name() const { return _name; }

    void setX(float v);
    void setY(float v);
    void setPosition(float x, float y);
    void setPivotX(float v);
    void setPivotY(float v);
    void setPivot(float x, float y);
    void setScaleX(float v);
    void setScaleY(float v);
    void setScale(float v);
    void setRotation(float radians);
    void setAlpha(float v);
    void setVisible(bool v);
    void setTouchable(bool v) { _touchable = v; }
    void setName(std::string n) { _name = std::move(n); }

    // Size in the parent's space (scaled bounds); setting it changes the scale.
    float width() const;
    float height() const;
    virtual void setWidth(float w);
    virtual void setHeight(float h);

    // Bounds in the space of targetSpace (nullptr: the root of the tree / the canvas).
    Rect getBounds(const DisplayObject* targetSpace) const;
    // Bounds in the object's own space, before its transform.
    virtual Rect localBounds() const = 0;

    Matrix transformationMatrix() const;
    // From local space to the space of targetSpace (nullptr: the tree's root).
    Matrix transformationMatrixTo(const DisplayObject* targetSpace) const;
    Point localToGlobal(Point p) const;
    Point globalToLocal(Point p) const;

    // The topmost object under a point given in local space, honouring visible and touchable.
    // Drawn bounds only: the stage weighs hit areas when it picks a touch's target.
    virtual DisplayObject* hitTest(Point local);

    const std::optional<HitArea>& hitArea() const { return _hitArea; }
    void setHitArea(std::optional<HitArea> area) { _hitArea = area; }
    // The canvas rectangle that takes the object's touches: its bounds, grown by its hit area.
    Rect hitRect() const;
    // Whether a canvas point is where the object takes touches: in its hit rectangle when it
    // has a hit area, else on its drawn bounds.
    bool takesTouchAt(Point global) const;

    DisplayObjectContainer* parent() const { return _parent; }
    const DisplayObject* root() const;
    Stage* stage();
    const Stage* stage() const;
    bool isOnStage() const { return stage() != nullptr; }
    // Takes this object out of its parent, if it has one.
    void removeFromParent();

    // Bubbles up the parent chain when the event bubbles.
    void dispatchEvent(Event& event) override;
    // Sends a non-bubbling event to this object and every descendant.
    void broadcastEvent(Event& event);

    virtual void render(RenderSupport& support, const Matrix& parentMatrix, float parentAlpha) = 0;

    // What the object is to screen readers and the keyboard (AccessTree); none: decoration.
    const std::optional<AccessInfo>& access() const { return _access; }
    void setAccess(std::optional<AccessInfo> info);
    // A modal object (a popup's root): while it is visible, everything drawn beneath it is
    // inert, out of the accessible tree and of the keyboard's reach.
    bool modal() const { return _modal; }
    void setModal(bool m);
    // A serial number, given on first use and kept for the object's life.
    std::uint64_t accessId() const;
    // A text box's text, and whether it is being typed into.
    virtual std::string accessValue() const { return {}; }
    virtual bool accessTyping() const { return false; }
    // The keyboard focus left the object.
    virtual void accessBlur() {}

    // Bumped on every change that may alter the picture; the renderer skips frames without one.
    static std::uint64_t sceneVersion();
    static void markSceneChanged();

protected:
    friend class DisplayObjectContainer;
    void setParent(DisplayObjectContainer* p) { _parent = p; }
    virtual void collectSubtree(std::vector<std::shared_ptr<DisplayObject>>& out);

private:
    float _x = 0, _y = 0, _pivotX = 0, _pivotY = 0, _scaleX = 1, _scaleY = 1, _rotation = 0;
    float _alpha = 1;
    bool _visible = true, _touchable = true;
    std::string _name;
    std::optional<HitArea> _hitArea;
    std::optional<AccessInfo> _access;
    bool _modal = false;
    mutable std::uint64_t _accessId = 0;
    DisplayObjectContainer* _parent = nullptr;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

}  // namespace pf
