#include "platform/display/DisplayEngine.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/device/BootSteps.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/SdlRenderer.hpp"
#include "platform/display/AccessTree.hpp"
#include "platform/display/RenderSupport.hpp"
#include "platform/display/Texture.hpp"

namespace pf {
namespace {
DisplayEngine* g_current = nullptr;
// The most a frame spends uploading pictures decoded ahead of need (seconds); bands of rows
// go in until it is spent.
constexpr double UPLOAD_BUDGET = 0.003;
// How far off the next animation step must be for a turn to count as one where nothing moves.
constexpr double IDLE_AHEAD = 0.05;
}  // namespace

DisplayEngine::DisplayEngine(RootFactory rootFactory, float stageWidth, float stageHeight,
                             Rect viewPort)
    : _rootFactory(std::move(rootFactory)),
      _stage(std::make_shared<Stage>(stageWidth, stageHeight)),
      _viewPort(viewPort) {
    g_current = this;
    // Subscribed before any text field, so the focus sees a key before a field acts on it.
    if (Device* d = Device::current())
        _keySub = d->addEventListener(Device::KEY_DOWN, [this](Event& e) { onKey(e); });
}

void DisplayEngine::onKey(Event& e) {
    const auto* k = e.as<KeyEvent>();
    if (!k || !_started) return;
    const Device* d = Device::current();
    AccessTree::handleKey(*_stage, k->key(), k->shift(), d && d->textInputActive());
}

void DisplayEngine::renderFocusRing(RenderSupport& support, const Matrix& toDevice) {
    std::optional<Rect> ring = AccessTree::focusRing(*_stage);
    if (!ring) return;
    // Widths in canvas units: the dark band hugs the control, the light one lies outside it.
    constexpr float GAP = 4, DARK = 4, LIGHT = 4, OUTSIDE = GAP + DARK + LIGHT;
    // Kept whole on the canvas, also around a control as wide as the canvas.
    const float left = std::max(ring->x, OUTSIDE), top = std::max(ring->y, OUTSIDE);
    const float right = std::min(ring->right(), _stage->stageWidth() - OUTSIDE);
    const float bottom = std::min(ring->bottom(), _stage->stageHeight() - OUTSIDE);
    ring = Rect{left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
    auto frame = [&](float grow, float width, std::uint32_t rgb) {
        const Rect r{ring->x - grow - width, ring->y - grow - width,
                     ring->width + 2 * (grow + width), ring->height + 2 * (grow + width)};
        const Rect sides[4] = {{r.x, r.y, r.width, width},
                               {r.x, r.bottom() - width, r.width, width},
                               {r.x, r.y + width, width, r.height - 2 * width},
                               {r.right() - width, r.y + width, width, r.height - 2 * width}};
        for (const Rect& s : sides)
            support.fillRect(Matrix{1, 0, 0, 1, s.x, s.y}.then(toDevice), s.width, s.height, rgb,
                             1.0f);
    };
    frame(GAP, DARK, FOCUS_RING_DARK);
    frame(GAP + DARK, LIGHT, FOCUS_RING_LIGHT);
}

DisplayEngine::~DisplayEngine() {
    _juggler.clear();
    if (_stage) _stage->removeChildren();
    if (g_current == this) g_current = nullptr;
}

DisplayEngine* DisplayEngine::current() {
    return g_current;
}

void DisplayEngine::setViewPort(const Rect& r) {
    if (r == _viewPort) return;
    _viewPort = r;
    _forceRender = true;
}

void DisplayEngine::fitViewPort(int deviceWidth, int deviceHeight) {
    const Rect r =
        ViewPortFit::fit({0, 0, _stage->stageWidth(), _stage->stageHeight()},
                         {0, 0, static_cast<float>(deviceWidth), static_cast<float>(deviceHeight)});
    if (r == _viewPort) return;
    setViewPort(r);
    auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
    log("View port: " + n(r.x) + " " + n(r.y) + " " + n(r.width) + " " + n(r.height) + " of " +
        std::to_string(deviceWidth) + "x" + std::to_string(deviceHeight));
}

float DisplayEngine::contentScaleFactor() const {
    return _stage->stageWidth() > 0 ? _viewPort.width / _stage->stageWidth() : 1.0f;
}

void DisplayEngine::start() {
    _started = true;
    _renderingSuspended = false;
    _forceRender = true;
    // The root is made, put on the stage and announced in steps of the start: in a browser
    // each is a turn of the loop of its own.
    if (!_root && _rootFactory && !_rootComing) {
        _rootComing = true;
        BootSteps::next([this] {
            _root = _rootFactory();
            if (!_root) {
                _rootComing = false;
                return;
            }
            BootSteps::next([this] {
                _stage->addChild(_root);
                BootSteps::next([this] { dispatchEventWith(ROOT_CREATED); });
            });
        });
    }
}

void DisplayEngine::stop(bool suspendRendering) {
    _started = false;
    _renderingSuspended = suspendRendering;
}

Point DisplayEngine::canvasToDevice(Point p) const {
    const float sx = _viewPort.width / _stage->stageWidth(),
                sy = _viewPort.height / _stage->stageHeight();
    return {_viewPort.x + p.x * sx, _viewPort.y + p.y * sy};
}

Point DisplayEngine::deviceToCanvas(Point p) const {
    const float sx = _viewPort.width / _stage->stageWidth(),
                sy = _viewPort.height / _stage->stageHeight();
    return {(p.x - _viewPort.x) / sx, (p.y - _viewPort.y) / sy};
}

void DisplayEngine::pointer(PointerPhase phase, float deviceX, float deviceY) {
    if (!_started) return;
    const Point c = deviceToCanvas({deviceX, deviceY});
    // A touch that begins on the bars beside the canvas reaches nothing.
    if (phase == PointerPhase::Down && !_stage->localBounds().contains(c.x, c.y)) return;
    const TouchPhase tp = phase == PointerPhase::Down   ? TouchPhase::Began
                          : phase == PointerPhase::Move ? TouchPhase::Moved
                                                        : TouchPhase::Ended;
    _stage->processTouch(tp, c.x, c.y);
}

void DisplayEngine::resized(int deviceWidth, int deviceHeight) {
    _forceRender = true;
    fitViewPort(deviceWidth, deviceHeight);
    _stage->announceResize(deviceWidth, deviceHeight);
}

void DisplayEngine::advance(double seconds) {
    if (!_started) return;
    _juggler.advanceTime(seconds);
    // Nothing to draw and nothing due for a while: a turn in which a texture can be made.
    const bool idle = !wantsRender() && _juggler.nextDue() > IDLE_AHEAD;
    TextureData::continueUploads(UPLOAD_BUDGET, idle);
}

bool DisplayEngine::wantsRender() const {
    if (_renderingSuspended || !_started) return false;
    return _forceRender || DisplayObject::sceneVersion() != _renderedVersion;
}

double DisplayEngine::idleFor() const {
    if (!_started) return std::numeric_limits<double>::infinity();
    if (wantsRender() || TextureData::uploadsQueued()) return 0.0;
    return _juggler.nextDue();
}

void DisplayEngine::render(Renderer* renderer, int deviceWidth, int deviceHeight) {
    RenderSupport support(renderer);
    support.setContentScale(contentScaleFactor());
    support.beginFrame(_stage->color());
    const float sx = _viewPort.width / _stage->stageWidth(),
                sy = _viewPort.height / _stage->stageHeight();
    const Matrix toDevice{sx, 0, 0, sy, _viewPort.x, _viewPort.y};
    // Whatever lies outside the canvas (a screen sliding in, the overlay's edges) stays off
    // the bars.
    const SDL_Rect clip{static_cast<int>(std::lround(_viewPort.x)),
                        static_cast<int>(std::lround(_viewPort.y)),
                        static_cast<int>(std::lround(_viewPort.width)),
                        static_cast<int>(std::lround(_viewPort.height))};
    const bool bars =
        clip.x > 0 || clip.y > 0 || clip.x + clip.w < deviceWidth || clip.y + clip.h < deviceHeight;
    SDL_Renderer* sdl = sdlRenderer(renderer);
    if (bars) {
        renderBars(support, deviceWidth, deviceHeight);
        if (sdl) SDL_RenderSetClipRect(sdl, &clip);
    }
    _stage->render(support, toDevice, 1.0f);
    renderFocusRing(support, toDevice);
    if (bars && sdl) SDL_RenderSetClipRect(sdl, nullptr);
    _lastDrawCalls = support.drawCalls();
    _lastBatches = support.batches();
    _renderedVersion = DisplayObject::sceneVersion();
    _forceRender = false;
    ++_framesRendered;
}

void DisplayEngine::renderBars(RenderSupport& support, int deviceWidth, int deviceHeight) {
    const float sw = _stage->stageWidth(), sh = _stage->stageHeight();
    if (sw <= 0 || sh <= 0) return;
    const Matrix stretch{static_cast<float>(deviceWidth) / sw,  0, 0,
                         static_cast<float>(deviceHeight) / sh, 0, 0};
    // Drawn in the order the tree draws them, which may change as siblings are restacked.
    std::vector<std::pair<std::pair<const void*, int>, DisplayObjectPtr>> objects;
    for (const auto& weak : _stage->backdrop()) {
        auto object = weak.lock();
        if (!object || !object->isOnStage()) continue;
        DisplayObjectContainer* parent = object->parent();
        objects.push_back({{parent, parent->getChildIndex(object.get())}, std::move(object)});
    }
    std::sort(objects.begin(), objects.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, object] : objects) {
        // The object as the tree would draw it, with the canvas stretched over the surface.
        Matrix m = object->transformationMatrix();
        float alpha = object->alpha();
        bool shown = object->visible();
        for (const DisplayObject* p = object->parent(); p && p != _stage.get(); p = p->parent()) {
            m = m.then(p->transformationMatrix());
            alpha *= p->alpha();
            shown = shown && p->visible();
        }
        if (shown && alpha > 0.0f) object->render(support, m.then(stretch), alpha);
    }
}

void DisplayEngine::renderTargetsLost() {
    if (Device* d = Device::current()) TextureData::forgetRenderer(sdlRenderer(d->renderer()));
    // Pictures whose CPU copy was dropped after upload are decoded again off the main thread;
    // each comes back in the frame after its decode ends.
    TextureData::remakeFreedPixels();
    _forceRender = true;
}

}  // namespace pf
