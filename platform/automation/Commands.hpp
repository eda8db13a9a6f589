// Script commands that facilities outside the driver answer (the simulated camera, gallery,
// advert networks, social network...). A facility registers its verb; the driver hands it
// the rest of the line.
#pragma once

#include <functional>
#include <string>

namespace pf::automation {

struct CommandOutcome {
    bool ok = true;
    std::string message;  // why it failed, for the driver's error line
    // The line was sound but the run did not hold what it expects (an advert to close):
    // a failed expectation, not a bad script.
    bool expectationFailed = false;
};

using CommandHandler = std::function<CommandOutcome(const std::string& args)>;

// Replaces an earlier handler of the same verb.
void registerCommand(const std::string& verb, CommandHandler handler);
void unregisterCommand(const std::string& verb);
// nullptr when no facility answers the verb.
const CommandHandler* findCommand(const std::string& verb);

}  // namespace pf::automation
