/*
 * Hands out a shared instance per mapped type, either supplied ready-made or built by its factory
 * on first request. Built instances are also listed in creation order for the destructor.
 */
#include "platform/mvc/Injector.hpp"

#include <stdexcept>
#include <utility>

#include "platform/device/TypeName.hpp"

namespace pf {

Injector::Injector(Context& context) : _context(context) {}

Injector::~Injector() {
    // Later singletons may lean on earlier ones: release them last made, first gone.
    for (auto& [type, rule] : _rules) rule.instance.reset();
    while (!_created.empty()) {
        // Taken off the list before release, so the list is already consistent when the
        // singleton's destructor runs.
        auto last = std::move(_created.back());
        _created.pop_back();
        last.reset();
    }
}

std::string Injector::typeName(std::type_index type) {
    return readableTypeName(type.name());
}

void Injector::setFactory(std::type_index type, Factory factory) {
    _rules[type] = Rule{std::move(factory), nullptr, false};
}

void Injector::setValue(std::type_index type, std::shared_ptr<void> value) {
    _rules[type] = Rule{nullptr, std::move(value), false};
}

bool Injector::hasMapping(std::type_index type) const {
    return _rules.count(type) != 0;
}

std::shared_ptr<void> Injector::instance(const std::type_info& type) {
    const auto it = _rules.find(type);
    if (it == _rules.end()) throw std::logic_error("Injector: no mapping for " + typeName(type));
    Rule& rule = it->second;
    if (rule.instance) return rule.instance;
    // Catches cycles, such as A's factory asking for B while B's asks for A.
    if (rule.creating)
        throw std::logic_error("Injector: " + typeName(type) + " needs itself to be created");
    rule.creating = true;
    // Clears the flag even if the factory throws, so a later request can try again.
    struct Done {
        Rule& r;
        ~Done() { r.creating = false; }
    } done{rule};
    // A copy: the constructor may map this type again.
    const Factory factory = rule.factory;
    auto made = factory();
    rule.instance = made;
    // Listed only after the factory returns, so singletons made during that call come earlier and
    // are released later.
    _created.push_back(std::move(made));
    return rule.instance;
}

}  // namespace pf
