// One numeric property of one object, as a tween sees it. The pair (target, name) is its
// key: a new tween of the same key replaces the one under way.
#pragma once

#include <functional>
#include <string>

namespace pf {

struct Property {
    const void* target = nullptr;  // nullptr: an anonymous property that replaces nothing
    std::string name{};
    std::function<double()> get{};
    std::function<void(double)> set{};
};

}  // namespace pf
