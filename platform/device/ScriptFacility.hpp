// What a device facility offers scripted runs: a simulated camera, gallery, advert network or
// social network answers the script commands of the verbs it registers ("camera FILE",
// "ads heyzap banner fill", ...). The driver looks a line's verb up here and hands the facility
// the rest of the line, so it knows no facility and no facility knows it.
#pragma once

#include <string>

namespace pf {

struct ScriptOutcome {
    bool ok = true;
    std::string message;  // why it failed, for the driver's error line
    // The line was sound but the run did not hold what it expects (an advert to close):
    // a failed expectation, not a bad script.
    bool expectationFailed = false;
};

class ScriptFacility {
public:
    virtual ~ScriptFacility() = default;

    // One command line of a verb this facility registered; `args` is the rest of the line.
    virtual ScriptOutcome runScriptCommand(const std::string& verb, const std::string& args) = 0;

    // The facility answers `verb` from now on, in place of any earlier one. Facilities live as
    // long as the program, so the registry keeps plain references.
    static void add(const std::string& verb, ScriptFacility& facility);
    // nullptr when no facility answers the verb.
    static ScriptFacility* forVerb(const std::string& verb);
};

}  // namespace pf
