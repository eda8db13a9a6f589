// View classes mapped to mediator classes. Once the context has started, every view of a
// mapped class that is on the stage below the context view has exactly one mediator: made
// inside the call that adds the view, dropped when the view leaves the stage.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/mvc/Mediator.hpp"

namespace pf {

class Context;

class MediatorMap {
public:
    MediatorMap(Context& context, std::weak_ptr<DisplayObjectContainer> contextView);
    ~MediatorMap();
    MediatorMap(const MediatorMap&) = delete;
    MediatorMap& operator=(const MediatorMap&) = delete;

    // Views whose class is exactly V get an M; views of subclasses of V do not. Views of the
    // class already in the tree get theirs now. Mapping a view class twice is an error.
    template <class V, class M>
    void mapView() {
        static_assert(std::is_base_of_v<DisplayObject, V>, "V must be a DisplayObject");
        static_assert(std::is_base_of_v<Mediator, M>, "M must be a Mediator");
        addMapping(typeid(V), [] { return std::shared_ptr<Mediator>(std::make_shared<M>()); });
    }
    template <class V>
    bool hasViewMapping() const {
        return _mappings.count(typeid(V)) != 0;
    }

    bool hasMediatorFor(const DisplayObject* view) const;
    std::size_t mediatorCount() const;

private:
    friend class Context;
    using Factory = std::function<std::shared_ptr<Mediator>()>;
    struct Entry {
        const DisplayObject* key;
        std::weak_ptr<DisplayObject> view;
        std::shared_ptr<Mediator> mediator;
        Subscription leave;
    };

    // From the context's start on, views are watched.
    void activate();
    void addMapping(std::type_index viewClass, Factory factory);
    void mediateSubtree(const DisplayObjectPtr& root);
    void mediate(const DisplayObjectPtr& view);
    void unmediate(const DisplayObject* view);
    static void detach(Entry& entry);

    Context& _context;
    std::weak_ptr<DisplayObjectContainer> _contextView;
    std::map<std::type_index, Factory> _mappings;
    std::vector<Entry> _entries;
    Subscription _addedSub, _toStageSub;
    bool _active = false;
};

}  // namespace pf
