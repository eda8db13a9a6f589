// Base of the transition kinds: each moves or fades the screens, then calls didExitScene on
// the old one, didEnterScene on the new one and its completion, once.
#pragma once

#include <functional>
#include <memory>

#include "app/modules/screenmanager/screenTypes/ScreenBase.hpp"

class ScreenTransitionKind : public std::enable_shared_from_this<ScreenTransitionKind> {
public:
    using Completion = std::function<void()>;
    ScreenTransitionKind(std::shared_ptr<ScreenBase> oldScreen,
                         std::shared_ptr<ScreenBase> newScreen, double time, Completion onComplete)
        : _old(std::move(oldScreen)),
          _new(std::move(newScreen)),
          _time(time),
          _onComplete(std::move(onComplete)) {}
    virtual ~ScreenTransitionKind() = default;
    // Begins the work; called once, right after creation.
    virtual void begin() = 0;

protected:
    void exitOld() {
        if (auto o = std::exchange(_old, nullptr)) o->didExitScene();
    }
    void enterNew() {
        if (_new) _new->didEnterScene();
    }
    void complete() {
        if (auto done = std::exchange(_onComplete, nullptr)) done();
    }

    std::shared_ptr<ScreenBase> _old, _new;
    double _time;

private:
    Completion _onComplete;
};
