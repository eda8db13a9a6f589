/*
 * Links a mediator to the context it was given: the bus, the injector and posting all go through
 * one checked accessor, and subscriptions gather here so that removal can drop them together.
 */
#include "platform/mvc/Mediator.hpp"

#include "platform/mvc/Context.hpp"

namespace pf {

Context& Mediator::context() const {
    if (!_context) throw std::logic_error("Mediator: not made by a mediator map");
    return *_context;
}

EventDispatcher& Mediator::bus() const {
    return context().eventDispatcher();
}

Injector& Mediator::injector() const {
    return context().injector();
}

void Mediator::dispatch(Event& e) const {
    context().dispatch(e);
}

std::function<void(Event&)> Mediator::dispatcher() const {
    // Only a weak hold on the bus is captured, never the mediator itself, so the returned function
    // stays callable after both have gone.
    std::weak_ptr<EventDispatcher> bus = context()._bus;
    return [bus](Event& e) {
        if (auto b = bus.lock()) b->dispatchEvent(e);
    };
}

void Mediator::keep(Subscription subscription) {
    // A mediator already removed (say, from inside its onRegister) listens to nothing more.
    if (_removed) {
        subscription.reset();
        return;
    }
    _listeners.push_back(std::move(subscription));
}

void Mediator::dropListeners() {
    auto listeners = std::move(_listeners);
    _listeners.clear();
    listeners.clear();
}

}  // namespace pf
