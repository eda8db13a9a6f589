// The display framework: a stage of fixed logical size drawn into a view port of the device
// surface, the root object, the frame clock (a Juggler), touch routing and the decision of
// whether a frame needs drawing at all. While stopped, logic, touches and drawing pause.
#pragma once

#include <functional>
#include <memory>

#include "platform/device/Device.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/ViewPortFit.hpp"
#include "platform/events/EventDispatcher.hpp"
#include "platform/tween/Juggler.hpp"

namespace pf {

class DisplayEngine : public EventDispatcher, public FrameClient {
public:
    // Dispatched once, right after the root has been created and put on the stage.
    static inline const std::string ROOT_CREATED = "rootCreated";
    // The keyboard focus ring's two bands, dark inside light: on any background one of them
    // stands out.
    static constexpr std::uint32_t FOCUS_RING_DARK = 0x1A1A2E;
    static constexpr std::uint32_t FOCUS_RING_LIGHT = 0xFFFFFF;

    using RootFactory = std::function<DisplayObjectPtr()>;
    DisplayEngine(RootFactory rootFactory, float stageWidth, float stageHeight, Rect viewPort);
    ~DisplayEngine() override;

    static DisplayEngine* current();

    const std::shared_ptr<Stage>& stage() const { return _stage; }
    const DisplayObjectPtr& root() const { return _root; }
    Juggler& juggler() { return _juggler; }

    // The rectangle of the device surface, in device pixels, that the canvas is drawn into.
    const Rect& viewPort() const { return _viewPort; }
    void setViewPort(const Rect& r);
    // Fits the canvas into a surface of that many device pixels (ViewPortFit) and makes the
    // result the view port. The engine does so itself on every resize of the surface.
    void fitViewPort(int deviceWidth, int deviceHeight);
    // Device pixels per canvas unit.
    float contentScaleFactor() const;

    // The first start creates the root.
    void start();
    void stop(bool suspendRendering = true);
    bool isStarted() const { return _started; }

    // FrameClient.
    void pointer(PointerPhase phase, float deviceX, float deviceY) override;
    void resized(int deviceWidth, int deviceHeight) override;
    void advance(double seconds) override;
    bool wantsRender() const override;
    double idleFor() const override;
    void render(Renderer* renderer, int deviceWidth, int deviceHeight) override;
    void renderTargetsLost() override;
    void redrawNeeded() override { _forceRender = true; }

    // A canvas point to device pixels and back, through the view port.
    Point canvasToDevice(Point p) const;
    Point deviceToCanvas(Point p) const;

    int lastDrawCalls() const { return _lastDrawCalls; }
    int lastBatches() const { return _lastBatches; }
    long long framesRendered() const { return _framesRendered; }

private:
    // The bars beside a canvas that does not fill the surface: the stage's backdrop objects
    // stretched over the whole surface, on the stage's colour.
    void renderBars(RenderSupport& support, int deviceWidth, int deviceHeight);
    // Tab, Enter and Space for the keyboard focus (AccessTree).
    void onKey(Event& e);
    // The keyboard focus's ring: a light band outside a dark one, seen on any background.
    void renderFocusRing(RenderSupport& support, const Matrix& toDevice);

    RootFactory _rootFactory;
    std::shared_ptr<Stage> _stage;
    DisplayObjectPtr _root;
    Juggler _juggler;
    Rect _viewPort;
    bool _started = false;
    bool _rootComing = false;  // the root's making has been asked for
    bool _renderingSuspended = false;
    std::uint64_t _renderedVersion = 0;
    bool _forceRender = true;
    int _lastDrawCalls = 0;
    int _lastBatches = 0;
    long long _framesRendered = 0;
    Subscription _keySub;
};

}  // namespace pf
