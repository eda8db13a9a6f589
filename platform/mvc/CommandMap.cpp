/*
 * Keeps one mapping per pair of event type and command class, each with its own bus subscription.
 * A dispatched event reaches run through that subscription's listener, and run makes the command,
 * binds it to the context and event, and destroys it on return.
 */
#include "platform/mvc/CommandMap.hpp"

#include <algorithm>
#include <stdexcept>

namespace pf {

CommandMap::CommandMap(Context& context, EventDispatcher& bus) : _context(context), _bus(bus) {}

CommandMap::~CommandMap() = default;

void CommandMap::add(const std::string& type, std::type_index command, bool oneShot,
                     std::function<bool(Event&)> accepts,
                     std::function<std::unique_ptr<Command>()> create) {
    if (find(type, command) != _mappings.end()) {
        throw std::logic_error("CommandMap: " + Injector::typeName(command) +
                               " is already mapped to \"" + type + "\"");
    }
    auto mapping = std::make_shared<Mapping>(
        Mapping{type, command, oneShot, std::move(accepts), std::move(create), Subscription()});
    // The listener holds its mapping weakly: unmapping drops it even while the bus dispatches.
    std::weak_ptr<Mapping> weak = mapping;
    mapping->subscription = _bus.addEventListener(type, [this, weak](Event& e) {
        if (auto m = weak.lock()) run(m, e);
    });
    _mappings.push_back(std::move(mapping));
}

void CommandMap::remove(const std::string& type, std::type_index command) {
    const auto it = find(type, command);
    if (it == _mappings.end()) return;
    // This copy keeps the mapping alive past the erase, so its subscription can still be ended.
    auto mapping = *it;
    _mappings.erase(it);
    mapping->subscription.reset();
}

CommandMap::Mappings::const_iterator CommandMap::find(const std::string& type,
                                                      std::type_index command) const {
    return std::find_if(_mappings.begin(), _mappings.end(),
                        [&](const auto& m) { return m->type == type && m->command == command; });
}

bool CommandMap::hasEventCommand(const std::string& type) const {
    return std::any_of(_mappings.begin(), _mappings.end(),
                       [&](const auto& m) { return m->type == type; });
}

void CommandMap::run(const std::shared_ptr<Mapping>& mapping, Event& event) {
    // An event of the wrong class is passed over here, before it could use up a one-shot mapping.
    if (!mapping->accepts(event)) return;
    // The mapping has left the list after this, but the listener's locked pointer keeps it, and so
    // its create function, alive for the next line.
    if (mapping->oneShot) remove(mapping->type, mapping->command);
    auto command = mapping->create();
    // Both pointers must be set before prepare, which may already use them. The event is only
    // borrowed from the poster.
    command->_context = &_context;
    command->_event = &event;
    command->prepare();
    command->execute();
}

}  // namespace pf
