#include "platform/mvc/MediatorMap.hpp"

#include <algorithm>
#include <stdexcept>

namespace pf {

namespace {
// Parents before children, as a single addChild would announce them.
void collect(const DisplayObjectPtr& object, std::vector<DisplayObjectPtr>& out) {
    out.push_back(object);
    if (auto* container = dynamic_cast<DisplayObjectContainer*>(object.get())) {
        for (const auto& child : container->children()) collect(child, out);
    }
}
}  // namespace

MediatorMap::MediatorMap(Context& context, std::weak_ptr<DisplayObjectContainer> contextView)
    : _context(context), _contextView(std::move(contextView)) {}

MediatorMap::~MediatorMap() {
    // The context is going: mediators go silently, without their removal hook.
    _addedSub.reset();
    _toStageSub.reset();
    auto entries = std::move(_entries);
    _entries.clear();
    for (auto& entry : entries) detach(entry);
}

void MediatorMap::activate() {
    if (_active) return;
    auto view = _contextView.lock();
    if (!view) return;
    _active = true;
    // "added" bubbles from the added object up to here, so it announces every object that
    // enters the tree below the context view. Objects still off the stage are left alone.
    _addedSub = view->addEventListener(DisplayEvents::ADDED, [this](Event& e) {
        auto* object = dynamic_cast<DisplayObject*>(e.target());
        if (!object || !object->isOnStage()) return;
        if (auto added = object->weak_from_this().lock()) mediateSubtree(added);
    });
    // The context view itself (or one of its parents) coming back onto the stage.
    _toStageSub = view->addEventListener(DisplayEvents::ADDED_TO_STAGE, [this](Event&) {
        if (auto root = _contextView.lock()) mediateSubtree(root);
    });
    mediateSubtree(view);
}

void MediatorMap::addMapping(std::type_index viewClass, Factory factory) {
    if (_mappings.count(viewClass) != 0) {
        throw std::logic_error("MediatorMap: a mediator is already mapped to " +
                               Injector::typeName(viewClass));
    }
    _mappings.emplace(viewClass, std::move(factory));
    if (auto root = _contextView.lock(); root && _active) mediateSubtree(root);
}

bool MediatorMap::hasMediatorFor(const DisplayObject* view) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const Entry& e) { return e.key == view && !e.view.expired(); });
}

std::size_t MediatorMap::mediatorCount() const {
    return static_cast<std::size_t>(std::count_if(
        _entries.begin(), _entries.end(), [](const Entry& e) { return !e.view.expired(); }));
}

void MediatorMap::mediateSubtree(const DisplayObjectPtr& root) {
    if (!_active || _mappings.empty()) return;
    // A snapshot: mediators that register may add or remove views while we walk.
    std::vector<DisplayObjectPtr> objects;
    collect(root, objects);
    for (const auto& object : objects) mediate(object);
}

void MediatorMap::mediate(const DisplayObjectPtr& view) {
    const DisplayObject& object = *view;
    const auto mapping = _mappings.find(typeid(object));
    if (mapping == _mappings.end()) return;
    // Checked again for every object: an earlier mediator may have moved this one.
    auto root = _contextView.lock();
    if (!root || !view->isOnStage() || !root->contains(view.get()) || hasMediatorFor(view.get()))
        return;

    // Views that died without leaving the stage (their stage went) leave stale entries.
    auto stale = std::partition(_entries.begin(), _entries.end(),
                                [](const Entry& e) { return !e.view.expired(); });
    std::vector<Entry> dead(std::make_move_iterator(stale),
                            std::make_move_iterator(_entries.end()));
    _entries.erase(stale, _entries.end());
    for (auto& entry : dead) detach(entry);

    const Factory factory = mapping->second;
    std::shared_ptr<Mediator> mediator = factory();
    mediator->_context = &_context;
    mediator->_view = view;
    mediator->_self = mediator;
    const DisplayObject* key = view.get();
    _entries.push_back(Entry{key, view, mediator,
                             view->addEventListener(DisplayEvents::REMOVED_FROM_STAGE,
                                                    [this, key](Event&) { unmediate(key); })});
    // Registered first, so that a view taken out again from inside onRegister is unmediated.
    mediator->onRegister();
}

void MediatorMap::unmediate(const DisplayObject* view) {
    const auto it = std::find_if(_entries.begin(), _entries.end(),
                                 [&](const Entry& e) { return e.key == view; });
    if (it == _entries.end()) return;
    // Out of the table before any of the mediator's code runs again.
    Entry entry = std::move(*it);
    _entries.erase(it);
    detach(entry);
    entry.mediator->onRemove();
}

void MediatorMap::detach(Entry& entry) {
    entry.leave.reset();
    entry.mediator->_removed = true;
    entry.mediator->dropListeners();
}

}  // namespace pf
