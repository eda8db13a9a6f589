// The driver's side of the script commands that device facilities answer (the simulated
// camera, gallery, advert networks, social network...): a line's verb looked up among the
// facilities registered, as a handler of the rest of the line.
#pragma once

#include <functional>
#include <string>

#include "platform/device/ScriptFacility.hpp"

namespace pf::automation {

using CommandOutcome = ScriptOutcome;
using CommandHandler = std::function<CommandOutcome(const std::string& args)>;

// nullptr when no facility answers the verb.
const CommandHandler* findCommand(const std::string& verb);

}  // namespace pf::automation
