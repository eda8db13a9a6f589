/*
 * Keeps an ordered list of owned children, where a later index is drawn later and so lies on top;
 * drawing runs forwards through it and hit testing backwards. Adding and removing go through
 * addChildAt and removeChildAt, which keep the list and the child's parent pointer in step and
 * send the tree events. Listeners run in the middle of both and may restack or move children, so
 * positions and parents are looked up again after them.
 */
#include "platform/display/DisplayObjectContainer.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/display/RenderSupport.hpp"

namespace pf {

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children may outlive the container through other shared_ptrs, so their plain back pointers
    // are cleared.
    for (auto& c : _children) c->setParent(nullptr);
}

DisplayObjectPtr DisplayObjectContainer::addChild(DisplayObjectPtr child) {
    return addChildAt(std::move(child), numChildren());
}

DisplayObjectPtr DisplayObjectContainer::addChildAt(DisplayObjectPtr child, int index) {
    if (!child) throw std::logic_error("addChildAt: child cannot be null");
    if (child.get() == this) throw std::logic_error("addChildAt: an object cannot contain itself");
    if (child->parent() == this) {
        // A child already here is only restacked, with no events. The index is capped at the last
        // place, so addChild on child 0 of 3 passes 3 and moves it to 2, the top.
        setChildIndex(child.get(), std::min(index, numChildren() - 1));
        return child;
    }
    // Checked before the child leaves its old parent, so a bad index throws with both containers
    // unchanged.
    if (index < 0 || index > numChildren())
        throw std::out_of_range("addChildAt: index out of range");
    child->removeFromParent();
    // The insertion point may have moved if the child came from this container's subtree.
    index = std::min(index, numChildren());
    _children.insert(_children.begin() + index, child);
    child->setParent(this);
    markSceneChanged();
    Event added(DisplayEvents::ADDED, true);
    child->dispatchEvent(added);
    // A listener of the added event may have taken the child out again or moved it elsewhere; then
    // it is not announced as on the stage from here.
    if (child->parent() == this && isOnStage()) {
        Event toStage(DisplayEvents::ADDED_TO_STAGE);
        child->broadcastEvent(toStage);
    }
    return child;
}

DisplayObjectPtr DisplayObjectContainer::removeChild(const DisplayObjectPtr& child) {
    return removeChild(child.get());
}

DisplayObjectPtr DisplayObjectContainer::removeChild(DisplayObject* child) {
    const int i = getChildIndex(child);
    // An object that is not a child, null included, yields nullptr and not an exception.
    return i < 0 ? nullptr : removeChildAt(i);
}

DisplayObjectPtr DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren())
        throw std::out_of_range("removeChildAt: index out of range");
    // This copy keeps the child alive through the listeners and the erase, and hands it to the
    // caller.
    DisplayObjectPtr child = _children[static_cast<std::size_t>(index)];
    Event removed(DisplayEvents::REMOVED, true);
    // Sent while the child is still attached, so the event can bubble through this container and
    // listeners can still reach the stage.
    child->dispatchEvent(removed);
    if (isOnStage()) {
        Event fromStage(DisplayEvents::REMOVED_FROM_STAGE);
        child->broadcastEvent(fromStage);
    }
    // Listeners may have moved the child already.
    const int now = getChildIndex(child.get());
    if (now >= 0) {
        _children.erase(_children.begin() + now);
        child->setParent(nullptr);
        markSceneChanged();
    }
    return child;
}

// Goes from the top down, so no remaining child shifts, and each child gets its removal events.
void DisplayObjectContainer::removeChildren() {
    while (!_children.empty()) removeChildAt(numChildren() - 1);
}

DisplayObjectPtr DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return _children[static_cast<std::size_t>(index)];
}

DisplayObjectPtr DisplayObjectContainer::getChildByName(const std::string& name) const {
    for (const auto& c : _children) {
        if (c->name() == name) return c;
    }
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (std::size_t i = 0; i < _children.size(); ++i) {
        if (_children[i].get() == child) return static_cast<int>(i);
    }
    return -1;
}

void DisplayObjectContainer::setChildIndex(const DisplayObject* child, int index) {
    const int old = getChildIndex(child);
    if (old < 0) throw std::logic_error("setChildIndex: not a child of this container");
    if (index < 0 || index >= numChildren())
        throw std::out_of_range("setChildIndex: index out of range");
    if (old == index) return;
    auto c = _children[static_cast<std::size_t>(old)];
    _children.erase(_children.begin() + old);
    // The index is the final place, counted after the erase: moving A to 2 in A, B, C leaves B, C,
    // then inserts A at the end.
    _children.insert(_children.begin() + index, std::move(c));
    markSceneChanged();
}

void DisplayObjectContainer::swapChildren(const DisplayObject* a, const DisplayObject* b) {
    const int ia = getChildIndex(a), ib = getChildIndex(b);
    if (ia < 0 || ib < 0) throw std::logic_error("swapChildren: not a child of this container");
    std::swap(_children[static_cast<std::size_t>(ia)], _children[static_cast<std::size_t>(ib)]);
    markSceneChanged();
}

// An object counts as containing itself; null gives false.
bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    for (const DisplayObject* o = object; o != nullptr; o = o->parent()) {
        if (o == this) return true;
    }
    return false;
}

Rect DisplayObjectContainer::localBounds() const {
    bool any = false;
    Rect r;
    for (const auto& c : _children) {
        const Rect b = c->transformationMatrix().transformRect(c->localBounds());
        // The first child's box replaces the default one, so that the default does not count as a
        // box of its own. Invisible children are included, and with no children the default is
        // returned.
        r = any ? r.united(b) : b;
        any = true;
    }
    return r;
}

DisplayObject* DisplayObjectContainer::hitTest(Point local) {
    if (!visible() || !touchable()) return nullptr;
    for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
        const auto& c = *it;
        // The point arrives in this container's space, and each child's inverse matrix takes it
        // into that child's own. The container itself is never the result, so a touch between its
        // children falls through.
        const Point p = c->transformationMatrix().inverted().transform(local.x, local.y);
        if (DisplayObject* hit = c->hitTest(p)) return hit;
    }
    return nullptr;
}

void DisplayObjectContainer::render(RenderSupport& support, const Matrix& parentMatrix,
                                    float parentAlpha) {
    // Children may not be removed during rendering, but keep a copy cheap and safe anyway.
    for (std::size_t i = 0; i < _children.size(); ++i) {
        const auto& c = _children[i];
        if (!c->visible() || c->alpha() <= 0.0f) continue;
        // parentMatrix already includes this container's own transform; the caller composes it
        // just as is done here for each child. Alpha multiplies the same way: 0.5 inside 0.5 draws
        // at 0.25.
        const Matrix m = c->transformationMatrix().then(parentMatrix);
        c->render(support, m, parentAlpha * c->alpha());
    }
}

void DisplayObjectContainer::collectSubtree(std::vector<DisplayObjectPtr>& out) {
    // The container goes in before its children, so a broadcast reaches a parent before its
    // descendants.
    DisplayObject::collectSubtree(out);
    for (auto& c : _children) c->collectSubtree(out);
}

}  // namespace pf
