/*
 * Carries one requested change from start to completion: it builds the kind by name, begins it,
 * and on completion runs the callback once and releases the kind.
 */
#include "app/modules/screenmanager/transitions/ScreenTransition.hpp"

#include "app/modules/screenmanager/transitions/InstantScreenTransition.hpp"
#include "app/modules/screenmanager/transitions/ScreenTransitionKinds.hpp"

ScreenTransition::ScreenTransition(double time, std::function<void()> callback, std::string type,
                                   std::any parameters)
    : _time(time),
      _type(type.empty() ? INSTANT : std::move(type)),
      _callback(std::move(callback)),
      _parameters(std::move(parameters)) {}

void ScreenTransition::start(std::shared_ptr<ScreenBase> oldScreen,
                             std::shared_ptr<ScreenBase> newScreen) {
    // Weak, because the kind stores this completion and the transition owns the kind; a strong
    // reference would form a cycle.
    std::weak_ptr<ScreenTransition> weak = shared_from_this();
    auto done = [weak] {
        if (auto t = weak.lock()) t->onKindComplete();
    };
    _kind = createTransitionKind(_type, std::move(oldScreen), std::move(newScreen), _time, done,
                                 _parameters);
    if (!_kind) return;  // unknown kinds never complete
    // The instant kind completes inside begin, where onKindComplete resets _kind; this copy keeps
    // it alive until begin returns.
    auto kind = _kind;
    kind->begin();
}

void ScreenTransition::onKindComplete() {
    // The callback may drop the last outside reference to this transition, yet _kind is still used
    // after it.
    auto keep = shared_from_this();
    if (auto cb = std::exchange(_callback, nullptr)) cb();
    _kind.reset();
}
