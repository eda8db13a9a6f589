#include "app/screens/circletransition/view/CircleTransitionVC.hpp"

#include "app/GameConfig.hpp"
#include "app/modules/resources/model/AssetList.hpp"
#include "app/modules/resources/model/IAssetModel.hpp"
#include "platform/device/Log.hpp"
#include "platform/display/DisplayEngine.hpp"
#include "platform/tween/Owner.hpp"

namespace {
constexpr float EDGE = 10;    // side of the rectangles before they are stretched
constexpr float OVERLAP = 2;  // leaves no seam between the picture and the rectangles

std::shared_ptr<pf::Quad> whiteQuad(const char* name) {
    auto q = std::make_shared<pf::Quad>(EDGE, EDGE, 0xFFFFFF);
    q->setName(name);
    return q;
}

// A rectangle of no size covers nothing, so it is hidden rather than shrunk to zero.
void setCover(pf::Quad& quad, float size, bool horizontal) {
    quad.setVisible(size > 0);
    if (size <= 0) return;
    if (horizontal) {
        quad.setWidth(size);
    } else {
        quad.setHeight(size);
    }
}
}  // namespace

CircleTransitionVC::CircleTransitionVC() {
    setName("circleTransition");
}

void CircleTransitionVC::initialize(const std::shared_ptr<IAssetModel>& assetModel) {
    std::weak_ptr<IAssetModel> model = assetModel;
    _getTexture = [model](const std::string& name) -> pf::TexturePtr {
        auto m = model.lock();
        return m ? m->getPermanentAsset(name) : nullptr;
    };
    // Built once in the app; a second call starts afresh.
    if (auto* engine = pf::DisplayEngine::current()) engine->juggler().removeByOwner(this);
    removeChildren();
    _mask.reset();
    auto texture = _getTexture(AssetList::MASK);
    if (!texture) {
        pf::log("CircleTransitionVC: no picture named \"" + AssetList::MASK + "\"");
        return;
    }
    const float w = static_cast<float>(GameConfig::RESOLUTION.x),
                h = static_cast<float>(GameConfig::RESOLUTION.y);
    _mask = std::make_shared<pf::Image>(texture);
    _mask->setName("_mask");
    _mask->setPivot(texture->width() / 2, texture->height() / 2);
    addChild(_mask);

    _topQuad = whiteQuad("_topQuad");
    _topQuad->setWidth(w);
    _leftQuad = whiteQuad("_leftQuad");
    _leftQuad->setHeight(h);
    // Anchored at its right side, so it grows leftwards from the right edge.
    _rightQuad = whiteQuad("_rightQuad");
    _rightQuad->setPivotX(EDGE);
    _rightQuad->setX(w);
    _rightQuad->setHeight(h);
    // Anchored at its bottom-right corner, so it grows upwards from the bottom edge.
    _bottomQuad = whiteQuad("_bottomQuad");
    _bottomQuad->setPivot(EDGE, EDGE);
    _bottomQuad->setPosition(w, h);
    _bottomQuad->setWidth(w);
    addChild(_topQuad);
    addChild(_leftQuad);
    addChild(_rightQuad);
    addChild(_bottomQuad);
    setVisible(false);
}

void CircleTransitionVC::tweenMaskClose(int x, int y) {
    if (!_mask) return;
    setVisible(true);
    startTween(x, y, OPEN_SCALE, CLOSED_SCALE, false);
}

void CircleTransitionVC::tweenMaskOpen(int x, int y) {
    if (!_mask) return;
    startTween(x, y, CLOSED_SCALE, OPEN_SCALE, true);
}

void CircleTransitionVC::startTween(int x, int y, double from, double to, bool hideAtEnd) {
    const int cx = x == -1 ? xPoint : x, cy = y == -1 ? yPoint : y;
    _mask->setScale(static_cast<float>(from));
    _mask->setPosition(static_cast<float>(cx), static_cast<float>(cy));
    updateQuads();
    auto* engine = pf::DisplayEngine::current();
    if (!engine) return;
    // Both axes as one property, so a new close or open replaces the one under way.
    std::weak_ptr<pf::Image> weakMask = _mask;
    pf::Property scale{_mask.get(), "scale",
                       [weakMask] {
                           auto m = weakMask.lock();
                           return m ? static_cast<double>(m->scaleX()) : 0.0;
                       },
                       [weakMask](double v) {
                           if (auto m = weakMask.lock()) m->setScale(static_cast<float>(v));
                       }};
    pf::TweenOptions opts;
    opts.onUpdate = [this] { updateQuads(); };
    if (hideAtEnd) opts.onComplete = [this] { setVisible(false); };
    engine->juggler().tween(pf::owner(this), std::move(scale), to, TWEEN_TIME, std::move(opts));
}

void CircleTransitionVC::updateQuads() {
    if (!_mask) return;
    const float w = static_cast<float>(GameConfig::RESOLUTION.x),
                h = static_cast<float>(GameConfig::RESOLUTION.y);
    const pf::Rect b = _mask->getBounds(this);
    setCover(*_topQuad, b.y + OVERLAP, false);
    setCover(*_leftQuad, b.x + OVERLAP, true);
    setCover(*_rightQuad, w - b.right() + OVERLAP, true);
    setCover(*_bottomQuad, h - b.bottom() + OVERLAP, false);
}
