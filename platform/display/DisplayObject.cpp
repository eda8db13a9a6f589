/*
 * Holds the placement, look and tree links that visible objects share, and turns them into
 * matrices, bounds and touch tests. A point or box changes space by walking the parent chain up to
 * the root and, for a target that is not an ancestor, back down through an inverse. Setters that
 * alter the picture raise one global scene version, which the engine compares with the version it
 * last drew to decide whether a frame is needed. Events either bubble along a snapshot of the
 * parent chain or are broadcast over a snapshot of the subtree.
 */
#include "platform/display/DisplayObject.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Stage.hpp"

namespace pf {
namespace {
// Starts at 1 while the engine's drawn version starts at 0, so the two differ before the first
// frame.
std::uint64_t g_sceneVersion = 1;
std::uint64_t g_lastAccessId = 0;
}  // namespace

std::uint64_t DisplayObject::sceneVersion() {
    return g_sceneVersion;
}
void DisplayObject::markSceneChanged() {
    ++g_sceneVersion;
}

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

// Bumps the scene version only when the value really differs, so writing the same position each
// frame causes no redraw.
#define PF_SET(field, v)    \
    if (field != (v)) {     \
        field = (v);        \
        markSceneChanged(); \
    }

void DisplayObject::setX(float v) {
    PF_SET(_x, v)
}
void DisplayObject::setY(float v) {
    PF_SET(_y, v)
}
void DisplayObject::setPosition(float x, float y) {
    setX(x);
    setY(y);
}
void DisplayObject::setPivotX(float v) {
    PF_SET(_pivotX, v)
}
void DisplayObject::setPivotY(float v) {
    PF_SET(_pivotY, v)
}
void DisplayObject::setPivot(float x, float y) {
    setPivotX(x);
    setPivotY(y);
}
void DisplayObject::setScaleX(float v) {
    PF_SET(_scaleX, v)
}
void DisplayObject::setScaleY(float v) {
    PF_SET(_scaleY, v)
}
void DisplayObject::setScale(float v) {
    setScaleX(v);
    setScaleY(v);
}
void DisplayObject::setRotation(float r) {
    PF_SET(_rotation, r)
}
void DisplayObject::setAlpha(float v) {
    // Clamped before the comparison: setting 1.5 on an opaque object compares 1 with 1 and changes
    // nothing.
    v = std::clamp(v, 0.0f, 1.0f);
    PF_SET(_alpha, v)
}
void DisplayObject::setVisible(bool v) {
    PF_SET(_visible, v)
}
#undef PF_SET

void DisplayObject::setAccess(std::optional<AccessInfo> info) {
    // The captions count as the same when neither orders before the other by owner, which compares
    // ownership without locking either.
    const bool same = info.has_value() == _access.has_value() &&
                      (!info || (info->role == _access->role && info->label == _access->label &&
                                 !info->caption.owner_before(_access->caption) &&
                                 !_access->caption.owner_before(info->caption)));
    if (same) return;
    _access = std::move(info);
    markSceneChanged();
}

void DisplayObject::setModal(bool m) {
    if (_modal == m) return;
    _modal = m;
    markSceneChanged();
}

std::uint64_t DisplayObject::accessId() const {
    // 0 means no number given yet; the counter is raised before use, so the first id is 1.
    if (_accessId == 0) _accessId = ++g_lastAccessId;
    return _accessId;
}

float DisplayObject::width() const {
    return getBounds(_parent).width;
}
float DisplayObject::height() const {
    return getBounds(_parent).height;
}

void DisplayObject::setWidth(float w) {
    const float actual = localBounds().width;
    // The scale is set from the unscaled width, not multiplied onto the old one: with local bounds
    // 50 wide, setWidth(100) gives scaleX 2 whatever it was before. An object of zero width keeps
    // its scale.
    if (actual != 0) setScaleX(w / actual);
}
void DisplayObject::setHeight(float h) {
    const float actual = localBounds().height;
    if (actual != 0) setScaleY(h / actual);
}

Matrix DisplayObject::transformationMatrix() const {
    // Translate by -pivot, scale, rotate, translate to position.
    const float cs = std::cos(_rotation), sn = std::sin(_rotation);
    Matrix m;
    m.a = _scaleX * cs;
    m.b = _scaleX * sn;
    m.c = -_scaleY * sn;
    m.d = _scaleY * cs;
    // Chosen so that the pivot lands on (x, y): with x 100, pivotX 10, scaleX 2 and no rotation,
    // tx is 80, and local 10 maps to 80 + 20 = 100.
    m.tx = _x - (_pivotX * m.a + _pivotY * m.c);
    m.ty = _y - (_pivotX * m.b + _pivotY * m.d);
    return m;
}

Matrix DisplayObject::transformationMatrixTo(const DisplayObject* targetSpace) const {
    if (targetSpace == this) return {};
    // Local to the tree's root.
    Matrix toRoot;
    for (const DisplayObject* o = this; o != nullptr; o = o->_parent) {
        // Tested before the object's matrix is added, so the result is in the target's own space
        // and leaves out the target's transform.
        if (o == targetSpace) return toRoot;
        toRoot = toRoot.then(o->transformationMatrix());
    }
    if (targetSpace == nullptr) return toRoot;
    // targetSpace is not an ancestor: go through the root.
    const Matrix targetToRoot = targetSpace->transformationMatrixTo(nullptr);
    return toRoot.then(targetToRoot.inverted());
}

Rect DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    return transformationMatrixTo(targetSpace).transformRect(localBounds());
}

Point DisplayObject::localToGlobal(Point p) const {
    return transformationMatrixTo(nullptr).transform(p.x, p.y);
}
Point DisplayObject::globalToLocal(Point p) const {
    return transformationMatrixTo(nullptr).inverted().transform(p.x, p.y);
}

DisplayObject* DisplayObject::hitTest(Point local) {
    if (!_visible || !_touchable) return nullptr;
    return localBounds().contains(local.x, local.y) ? this : nullptr;
}

Rect DisplayObject::hitRect() const {
    Rect r = getBounds(nullptr);
    if (!_hitArea) return r;
    const HitArea& a = *_hitArea;
    // The larger of the two demands wins. A width of 10 with margin 16 and minimum 48 gives
    // max(42, 48) = 48, and x moves left by 19 to keep the centre.
    const float w = std::max(r.width + 2 * a.margin, a.minWidth);
    const float h = std::max(r.height + 2 * a.margin, a.minHeight);
    return {r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
}

bool DisplayObject::takesTouchAt(Point global) const {
    // A hit area is tested as an upright canvas rectangle. Without one the point is taken into
    // local space, so a rotated object is tested on its rotated outline.
    if (_hitArea) return hitRect().contains(global.x, global.y);
    const Point p = globalToLocal(global);
    return localBounds().contains(p.x, p.y);
}

const DisplayObject* DisplayObject::root() const {
    const DisplayObject* o = this;
    while (o->_parent) o = o->_parent;
    return o;
}

Stage* DisplayObject::stage() {
    // The cast to const picks the const overload; without it this method would call itself.
    return const_cast<Stage*>(static_cast<const DisplayObject*>(this)->stage());
}
const Stage* DisplayObject::stage() const {
    return dynamic_cast<const Stage*>(root());
}

void DisplayObject::removeFromParent() {
    // The parent may hold the last reference, so a caller that goes on using the object needs a
    // shared_ptr of its own.
    if (_parent) _parent->removeChild(this);
}

void DisplayObject::dispatchEvent(Event& event) {
    setTarget(event, this);
    if (!event.bubbles()) {
        invokeListeners(event);
        return;
    }
    // Keep the chain alive while listeners run: they may take objects out of the tree.
    std::vector<std::shared_ptr<DisplayObject>> chain;
    for (DisplayObject* o = this; o != nullptr; o = o->_parent) {
        auto self = o->weak_from_this().lock();
        // An object that no shared_ptr owns cannot be kept alive, so the chain ends before it.
        if (!self) break;
        chain.push_back(std::move(self));
    }
    for (auto& o : chain) {
        o->invokeListeners(event);
        if (event.propagationStopped()) break;
    }
}

void DisplayObject::broadcastEvent(Event& event) {
    std::vector<std::shared_ptr<DisplayObject>> all;
    collectSubtree(all);
    // The list is complete before the first listener runs: an object added meanwhile is not
    // reached, one taken out still is. The target is set anew for each object.
    for (auto& o : all) {
        setTarget(event, o.get());
        o->invokeListeners(event);
    }
}

void DisplayObject::collectSubtree(std::vector<std::shared_ptr<DisplayObject>>& out) {
    if (auto self = weak_from_this().lock()) out.push_back(std::move(self));
}

}  // namespace pf
