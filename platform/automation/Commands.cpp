#include "platform/automation/Commands.hpp"

#include <map>

namespace pf::automation {
namespace {
std::map<std::string, CommandHandler>& table() {
    static std::map<std::string, CommandHandler> t;
    return t;
}
}  // namespace

void registerCommand(const std::string& verb, CommandHandler handler) {
    table()[verb] = std::move(handler);
}
void unregisterCommand(const std::string& verb) {
    table().erase(verb);
}
const CommandHandler* findCommand(const std::string& verb) {
    auto it = table().find(verb);
    return it == table().end() ? nullptr : &it->second;
}

}  // namespace pf::automation
