/*
 * Reaches the context and event through pointers that CommandMap::run fills in after construction,
 * so these accessors throw if used in a command's constructor. The injector, the view and dispatch
 * are all reached through context(), sharing its check.
 */
#include "platform/mvc/Command.hpp"

#include "platform/mvc/Context.hpp"

namespace pf {

Context& Command::context() const {
    if (!_context) throw std::logic_error("Command: not run by a command map");
    return *_context;
}

Event& Command::event() const {
    if (!_event) throw std::logic_error("Command: not run by a command map");
    return *_event;
}

Injector& Command::injector() const {
    return context().injector();
}

DisplayObjectContainer& Command::contextView() const {
    auto view = context().contextView();
    if (!view) throw std::logic_error("Command: the context view is gone");
    // The view owns the context, so it outlives this command.
    return *view;
}

void Command::dispatch(Event& e) const {
    context().dispatch(e);
}

}  // namespace pf
