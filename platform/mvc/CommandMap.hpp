// Event types of the context's bus mapped to command classes: each post of a mapped type makes
// a new command and runs it at once, inside the posting call.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/events/EventDispatcher.hpp"
#include "platform/mvc/Command.hpp"

namespace pf {

class Context;

class CommandMap {
public:
    CommandMap(Context& context, EventDispatcher& bus);
    ~CommandMap();
    CommandMap(const CommandMap&) = delete;
    CommandMap& operator=(const CommandMap&) = delete;

    // Each post of `type` whose event is an E makes a new C and runs it. Commands mapped to
    // one type run in mapping order. A one-shot mapping is dropped when it is about to run,
    // so a command that posts its own event again does not run itself again. Mapping the same
    // command to the same type twice is an error.
    template <class C, class E = Event>
    void mapEvent(const std::string& type, bool oneShot = false) {
        static_assert(std::is_base_of_v<Command, C>, "C must be a Command");
        static_assert(std::is_base_of_v<Event, E>, "E must be an Event");
        add(
            type, typeid(C), oneShot, [](Event& e) { return e.as<E>() != nullptr; },
            [] { return std::unique_ptr<Command>(std::make_unique<C>()); });
    }

    template <class C>
    void unmapEvent(const std::string& type) {
        remove(type, typeid(C));
    }

    bool hasEventCommand(const std::string& type) const;
    template <class C>
    bool hasEventCommand(const std::string& type) const {
        return find(type, typeid(C)) != _mappings.end();
    }

private:
    struct Mapping {
        std::string type;
        std::type_index command;
        bool oneShot;
        std::function<bool(Event&)> accepts;
        std::function<std::unique_ptr<Command>()> create;
        Subscription subscription;
    };
    using Mappings = std::vector<std::shared_ptr<Mapping>>;

    void add(const std::string& type, std::type_index command, bool oneShot,
             std::function<bool(Event&)> accepts, std::function<std::unique_ptr<Command>()> create);
    void remove(const std::string& type, std::type_index command);
    Mappings::const_iterator find(const std::string& type, std::type_index command) const;
    void run(const std::shared_ptr<Mapping>& mapping, Event& event);

    Context& _context;
    EventDispatcher& _bus;
    Mappings _mappings;
};

}  // namespace pf
