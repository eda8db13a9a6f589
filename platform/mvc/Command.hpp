// A command: made for one event on the context's bus, run at once inside the posting call,
// then dropped.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/events/Event.hpp"
#include "platform/mvc/Injector.hpp"

namespace pf {

class Context;
class DisplayObjectContainer;

class Command {
public:
    Command() = default;
    virtual ~Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // Runs before execute: a command asks here for the singletons it needs, so they are
    // created, in that order, just before it runs.
    virtual void prepare() {}
    virtual void execute() = 0;

protected:
    Context& context() const;
    Event& event() const;
    // The event as the class it was mapped with.
    template <class E>
    E& eventAs() const {
        if (E* typed = event().template as<E>()) return *typed;
        throw std::logic_error("Command: the event \"" + event().type() + "\" is not a " +
                               Injector::typeName(typeid(E)));
    }
    template <class T>
    std::shared_ptr<T> inject() const {
        return injector().template getInstance<T>();
    }
    DisplayObjectContainer& contextView() const;
    // Posts on the context's bus; it is handled before this call returns.
    void dispatch(Event& e) const;

private:
    friend class CommandMap;
    Injector& injector() const;

    Context* _context = nullptr;
    Event* _event = nullptr;
};

}  // namespace pf
