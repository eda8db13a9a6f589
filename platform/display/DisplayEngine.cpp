#include "platform/display/DisplayEngine.hpp"

#include <limits>

#include "platform/device/SdlRenderer.hpp"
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

float DisplayEngine::contentScaleFactor() const {
    return _stage->stageWidth() > 0 ? _viewPort.width / _stage->stageWidth() : 1.0f;
}

void DisplayEngine::start() {
    _started = true;
    _renderingSuspended = false;
    _forceRender = true;
    if (!_root && _rootFactory) {
        _root = _rootFactory();
        if (_root) {
            _stage->addChild(_root);
            dispatchEventWith(ROOT_CREATED);
        }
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
    const TouchPhase tp = phase == PointerPhase::Down   ? TouchPhase::Began
                          : phase == PointerPhase::Move ? TouchPhase::Moved
                                                        : TouchPhase::Ended;
    _stage->processTouch(tp, c.x, c.y);
}

void DisplayEngine::resized(int deviceWidth, int deviceHeight) {
    _forceRender = true;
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
    _stage->render(support, toDevice, 1.0f);
    _lastDrawCalls = support.drawCalls();
    _lastBatches = support.batches();
    _renderedVersion = DisplayObject::sceneVersion();
    _forceRender = false;
    ++_framesRendered;
}

void DisplayEngine::renderTargetsLost() {
    if (Device* d = Device::current()) TextureData::forgetRenderer(sdlRenderer(d->renderer()));
    // Pictures whose CPU copy was dropped after upload are decoded again off the main thread;
    // each comes back in the frame after its decode ends.
    TextureData::remakeFreedPixels();
    _forceRender = true;
}

}  // namespace pf
