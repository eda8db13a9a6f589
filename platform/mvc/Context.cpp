/*
 * Binds a context to its view and starts it a single time. The constructor subscribes to the
 * view's arrival on the stage, while create asks for the start itself when the view is already
 * there. Either way start activates the mediators first and then calls startup.
 */
#include "platform/mvc/Context.hpp"

#include <stdexcept>

namespace pf {

namespace {
std::shared_ptr<DisplayObjectContainer> required(std::shared_ptr<DisplayObjectContainer> view) {
    if (!view) throw std::logic_error("Context: a context view is required");
    return view;
}
}  // namespace

Context::Context(std::shared_ptr<DisplayObjectContainer> contextView)
    : _contextView(required(std::move(contextView))),
      _bus(std::make_shared<EventDispatcher>()),
      _injector(*this),
      _commandMap(*this, *_bus),
      _mediatorMap(*this, _contextView) {
    auto view = _contextView.lock();
    if (view->isOnStage() && _creating == 0) {
        throw std::logic_error(
            "Context: the context view is already on the stage; make the context with "
            "Context::create");
    }
    DisplayObjectContainer* raw = view.get();
    _startSub = view->addEventListener(DisplayEvents::ADDED_TO_STAGE, [this, raw](Event& e) {
        // Compares the target so that only the view's own arrival counts; the listener captures a
        // raw pointer and so does not own the view.
        if (e.target() == raw) start();
    });
}

Context::~Context() = default;

void Context::startup() {
    Event complete(STARTUP_COMPLETE);
    dispatch(complete);
}

void Context::dispatch(Event& e) {
    // The bus stays alive through the post even if a command ends this context.
    auto bus = _bus;
    bus->dispatchEvent(e);
}

void Context::startIfOnStage() {
    if (auto view = _contextView.lock(); view && view->isOnStage()) start();
}

void Context::start() {
    if (_started) return;
    // Set before anything else runs, so a nested call returns at once.
    _started = true;
    _startSub.reset();
    _mediatorMap.activate();
    startup();
}

}  // namespace pf
