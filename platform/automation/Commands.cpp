#include "platform/automation/Commands.hpp"

#include <map>

namespace pf::automation {

const CommandHandler* findCommand(const std::string& verb) {
    if (!ScriptFacility::forVerb(verb)) return nullptr;
    static std::map<std::string, CommandHandler> handlers;
    auto [it, added] = handlers.try_emplace(verb);
    if (added) {
        // Looked up on every call, so that a facility registered later for the verb answers.
        it->second = [verb](const std::string& args) {
            ScriptFacility* facility = ScriptFacility::forVerb(verb);
            return facility ? facility->runScriptCommand(verb, args)
                            : CommandOutcome{false, "nothing answers " + verb};
        };
    }
    return &it->second;
}

}  // namespace pf::automation
