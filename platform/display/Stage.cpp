/*
 * Finds the target of a touch and sends it the events. Began picks the target through
 * touchTargetAt; later phases go to that same object, wherever the pointer is, until Ended.
 * Between events the target is held weakly, so a destroyed one simply gets nothing more.
 */
#include "platform/display/Stage.hpp"

#include <cmath>
#include <functional>

namespace pf {

Stage::Stage(float width, float height) : _w(width), _h(height) {}

void Stage::setStageSize(float w, float h) {
    _w = w;
    _h = h;
    markSceneChanged();
}

void Stage::setBackdrop(std::vector<std::weak_ptr<DisplayObject>> objects) {
    _backdrop = std::move(objects);
    markSceneChanged();
}

DisplayObject* Stage::hitTest(Point local) {
    if (!visible() || !touchable()) return nullptr;
    if (DisplayObject* hit = DisplayObjectContainer::hitTest(local)) return hit;
    return localBounds().contains(local.x, local.y) ? this : nullptr;
}

void Stage::processTouch(TouchPhase phase, float x, float y) {
    // The strong reference keeps the target alive while its listeners run, even if one removes it
    // from the tree.
    std::shared_ptr<DisplayObject> target;
    if (phase == TouchPhase::Began) {
        DisplayObject* hit = touchTargetAt({x, y});
        target = hit ? hit->shared_from_this() : nullptr;
        _touchTarget = target;
        _touching = true;
    } else {
        if (!_touching) return;
        target = _touchTarget.lock();
        if (phase == TouchPhase::Ended) _touching = false;
    }
    if (!target) return;
    TouchEvent e(Touch{phase, x, y, target.get()});
    target->dispatchEvent(e);
}

DisplayObject* Stage::touchTargetAt(Point p) {
    DisplayObject* drawn = hitTest(p);
    if (!drawn) return nullptr;
    auto holds = [](const DisplayObject* a, const DisplayObject* b) {
        for (; b; b = b->parent())
            if (a == b) return true;
        return false;
    };
    // Visit in drawing order: what comes after the drawn hit is drawn above it.
    DisplayObject* best = nullptr;
    float bestDistance = 0;
    bool passedDrawn = false;
    std::function<void(DisplayObject&)> visit = [&](DisplayObject& o) {
        if (!o.visible() || !o.touchable()) return;
        if (&o == drawn) passedDrawn = true;
        // An object with a hit area competes only if it is the drawn hit, one of its ancestors, or
        // comes later in drawing order.
        if (o.hitArea() && (passedDrawn || holds(&o, drawn)) && o.takesTouchAt(p)) {
            const Rect b = o.getBounds(nullptr);
            // Distance from the point to the bounds, zero inside: 7 to the right and 24 below
            // gives 25.
            const float dx = std::max({b.left() - p.x, 0.0f, p.x - b.right()});
            const float dy = std::max({b.top() - p.y, 0.0f, p.y - b.bottom()});
            const float distance = std::hypot(dx, dy);
            // On a tie the later object wins, as it is drawn above.
            if (!best || distance <= bestDistance) {
                best = &o;
                bestDistance = distance;
            }
        }
        if (auto* c = dynamic_cast<DisplayObjectContainer*>(&o)) {
            for (const auto& child : c->children()) visit(*child);
        }
    };
    visit(*this);
    // An ancestor of the drawn hit never takes the touch from it.
    if (!best || holds(best, drawn)) return drawn;
    return best;
}

// Only dispatches the event; the stage's own size changes in setStageSize.
void Stage::announceResize(int width, int height) {
    ResizeEvent e(width, height);
    dispatchEvent(e);
}

}  // namespace pf
