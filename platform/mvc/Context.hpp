// The MVC core: a context bound to a context view, with its event bus, singletons (Injector),
// event-to-command mapping (CommandMap) and view-to-mediator mapping (MediatorMap).
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/events/EventDispatcher.hpp"
#include "platform/mvc/Command.hpp"
#include "platform/mvc/CommandMap.hpp"
#include "platform/mvc/Injector.hpp"
#include "platform/mvc/Mediator.hpp"
#include "platform/mvc/MediatorMap.hpp"

namespace pf {

class Context {
public:
    static inline const std::string STARTUP_COMPLETE = "startupComplete";

    // Starts by itself (startup() runs once) when the context view is added to the stage.
    // The view is held weakly: the view owns its context. A view already on the stage needs
    // create(), since a constructor cannot run a subclass's startup().
    explicit Context(std::shared_ptr<DisplayObjectContainer> contextView);
    virtual ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Makes a context of class C on the view and, if the view is on the stage already,
    // starts it at once.
    template <class C = Context, class... Args>
    static std::unique_ptr<C> create(std::shared_ptr<DisplayObjectContainer> contextView,
                                     Args&&... args) {
        static_assert(std::is_base_of_v<Context, C>, "C must be a Context");
        std::unique_ptr<C> context;
        {
            const Creating creating;
            context = std::make_unique<C>(std::move(contextView), std::forward<Args>(args)...);
        }
        context->startIfOnStage();
        return context;
    }

    // The start-up hook. By default it announces STARTUP_COMPLETE on the bus; subclasses map
    // first, then call it.
    virtual void startup();
    // The shut-down hook, for an owner that ends the context on purpose.
    virtual void shutdown() {}
    bool started() const { return _started; }

    EventDispatcher& eventDispatcher() { return *_bus; }
    // Posts on the bus: commands and bus listeners run before this returns.
    void dispatch(Event& e);
    Injector& injector() { return _injector; }
    CommandMap& commandMap() { return _commandMap; }
    MediatorMap& mediatorMap() { return _mediatorMap; }
    // nullptr once the view is gone.
    std::shared_ptr<DisplayObjectContainer> contextView() const { return _contextView.lock(); }

private:
    friend class Mediator;
    // Marks construction from inside create(), where a view on the stage is fine.
    struct Creating {
        Creating() { ++_creating; }
        ~Creating() { --_creating; }
        Creating(const Creating&) = delete;
        Creating& operator=(const Creating&) = delete;
    };
    static inline thread_local int _creating = 0;

    void startIfOnStage();
    void start();

    std::weak_ptr<DisplayObjectContainer> _contextView;
    // Shared so that posting operations can hold it weakly (Mediator::dispatcher()).
    std::shared_ptr<EventDispatcher> _bus;
    // Declared in this order so that mediators, then commands, then singletons go before the bus.
    Injector _injector;
    CommandMap _commandMap;
    MediatorMap _mediatorMap;
    Subscription _startSub;
    bool _started = false;
};

}  // namespace pf
