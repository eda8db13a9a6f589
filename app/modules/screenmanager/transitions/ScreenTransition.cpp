#include "app/modules/screenmanager/transitions/ScreenTransition.hpp"

#include "app/modules/screenmanager/transitions/InstantScreenTransition.hpp"
#include "app/modules/screenmanager/transitions/ScreenTransitionKinds.hpp"

ScreenTransition::ScreenTransition(double time, std::function<void()> callback, std::string type, std::any parameters)
    : _time(time), _type(type.empty() ? INSTANT : std::move(type)), _callback(std::move(callback)),
      _parameters(std::move(parameters)) {}

void ScreenTransition::start(std::shared_ptr<ScreenBase> oldScreen, std::shared_ptr<ScreenBase> newScreen) {
    _self = shared_from_this();
    std::weak_ptr<ScreenTransition> weak = _self;
    auto done = [weak] {
        if (auto t = weak.lock()) t->onKindComplete();
    };
    _kind = createTransitionKind(_type, std::move(oldScreen), std::move(newScreen), _time, done, _parameters);
    if (!_kind) {
        // Unknown kinds never complete; nothing keeps them.
        _self.reset();
        return;
    }
    auto kind = _kind;
    kind->begin();
}

void ScreenTransition::onKindComplete() {
    auto keep = std::move(_self);
    if (auto cb = std::exchange(_callback, nullptr)) cb();
    _kind.reset();
}
