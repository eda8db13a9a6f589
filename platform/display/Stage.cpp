#include "platform/display/Stage.hpp"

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
    std::shared_ptr<DisplayObject> target;
    if (phase == TouchPhase::Began) {
        DisplayObject* hit = hitTest({x, y});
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

void Stage::announceResize(int width, int height) {
    ResizeEvent e(width, height);
    dispatchEvent(e);
}

}  // namespace pf
