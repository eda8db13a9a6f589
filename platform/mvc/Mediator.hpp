// A mediator: made by the mediator map when a view of its mapped class enters the display tree
// below the context view, dropped with every listener it added when the view leaves the stage.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/display/DisplayObject.hpp"
#include "platform/mvc/Injector.hpp"

namespace pf {

class Context;

class Mediator {
public:
    Mediator() = default;
    virtual ~Mediator() = default;
    Mediator(const Mediator&) = delete;
    Mediator& operator=(const Mediator&) = delete;

    // Runs inside the call that put the view in the tree.
    virtual void onRegister() {}
    // Runs when the view leaves the stage, after this mediator's listeners are gone.
    virtual void onRemove() {}

protected:
    // The mediated view as its class.
    template <class V>
    V& view() const {
        auto* object = viewPtr().get();
        if (!object) throw std::logic_error("Mediator: the view is gone");
        if (auto* typed = dynamic_cast<V*>(object)) return *typed;
        throw std::logic_error("Mediator: the view is not a " + Injector::typeName(typeid(V)));
    }
    // Held weakly: a view that has left is never kept alive by its mediator.
    std::shared_ptr<DisplayObject> viewPtr() const { return _view.lock(); }
    Context& context() const;
    template <class T>
    std::shared_ptr<T> inject() const {
        return injector().template getInstance<T>();
    }

    // Listeners that last until this mediator is removed. With an event class E, events of
    // the type that are not an E are passed over.
    template <class E = Event>
    void addContextListener(const std::string& type,
                            std::type_identity_t<std::function<void(E&)>> fn) {
        keep(bus().addEventListener(type, guard<E>(std::move(fn))));
    }
    template <class E = Event>
    void addViewListener(const std::string& type,
                         std::type_identity_t<std::function<void(E&)>> fn) {
        auto v = viewPtr();
        if (!v) throw std::logic_error("Mediator: the view is gone");
        keep(v->addEventListener(type, guard<E>(std::move(fn))));
    }

    // Posts on the context's bus.
    void dispatch(Event& e) const;
    // A posting operation for callbacks that may outlive this mediator and its view: it posts
    // on the bus while the context lives, and does nothing once the context is gone.
    std::function<void(Event&)> dispatcher() const;

private:
    friend class MediatorMap;

    template <class E>
    EventDispatcher::Listener guard(std::function<void(E&)> fn) const {
        // The mediator is kept alive while one of its listeners runs, even if that listener
        // takes the view out of the tree.
        return [self = _self, fn = std::move(fn)](Event& e) {
            auto alive = self.lock();
            if (!alive || alive->_removed) return;
            if (E* typed = e.as<E>()) fn(*typed);
        };
    }
    EventDispatcher& bus() const;
    Injector& injector() const;
    void keep(Subscription subscription);
    void dropListeners();

    Context* _context = nullptr;
    std::weak_ptr<DisplayObject> _view;
    std::weak_ptr<Mediator> _self;
    std::vector<Subscription> _listeners;
    bool _removed = false;
};

}  // namespace pf
