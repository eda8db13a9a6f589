#pragma once

#include <string>

namespace pf {

// A class's name as its source spells it ("pf::TextField"), from the compiler's name for it
// (std::type_info::name()), for logs and messages. Classes in namespaces and classes only: any
// other name (a template's, a local class's) comes back as it was given.
std::string readableTypeName(const char* mangled);

}  // namespace pf
