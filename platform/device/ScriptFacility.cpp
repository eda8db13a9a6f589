#include "platform/device/ScriptFacility.hpp"

#include <map>

namespace pf {
namespace {

// Never destroyed: facilities register from static initialisers and may be used until exit.
std::map<std::string, ScriptFacility*>& registry() {
    static auto* r = new std::map<std::string, ScriptFacility*>();
    return *r;
}

}  // namespace

void ScriptFacility::add(const std::string& verb, ScriptFacility& facility) {
    registry()[verb] = &facility;
}

ScriptFacility* ScriptFacility::forVerb(const std::string& verb) {
    auto it = registry().find(verb);
    return it == registry().end() ? nullptr : it->second;
}

}  // namespace pf
