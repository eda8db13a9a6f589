// The automation driver: runs a script of commands against the real app, one command a line,
// on the device's loop: scripted touches, keys, text and lifecycle, virtual time, screenshots,
// display-tree dumps and expectations.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/device/Device.hpp"
#include "platform/display/DisplayEngine.hpp"

namespace pf {

class Driver {
public:
    enum Status { Ok = 0, ExpectationFailed = 1, BadScript = 2 };

    Driver(Device& device, DisplayEngine& engine, std::string outDir);

    // The name of the app's current screen, for `expect screen`.
    void setScreenNameProvider(std::function<std::string()> provider) {
        _screenName = std::move(provider);
    }

    // The script commands, one a line, for a program's --help.
    static std::string commandHelp();

    // How long `settle` waits for the workers, in wall time, before it fails the script.
    void setSettleLimit(std::chrono::milliseconds limit) { _settleLimit = limit; }

    // Parses the whole script first; a bad line makes it refuse to run (message in *error).
    bool load(const std::string& scriptPath, std::string* error);
    bool loadText(const std::string& text, std::string* error);
    // Runs the loaded script; returns the exit status. Errors and failures go to stderr.
    int run();
    // The texts that the loaded script's `expect log` lines look for: all that the log's
    // capture needs to keep (Log::keepOnlyMatches).
    std::vector<std::string> expectedLogTexts() const;

    // Helpers, also used by tests and benchmarks.
    bool screenshot(const std::string& path);
    bool dump(const std::string& path);
    std::string dumpText();
    // The centre of the topmost visible object named `name`, else of an image showing the
    // picture `name`, else of a visible text field showing the text `name`.
    bool findTarget(const std::string& name, Point* canvasCentre);
    bool hasVisibleText(const std::string& text);
    void frames(int n);

private:
    struct Command;
    struct Line {
        int number;
        const Command* command;
        std::string args;
        std::string raw;
    };
    // Every command a script can use: its verb, its help line, how its arguments are checked
    // when the script loads and what it does when it runs.
    static const std::vector<Command>& commands();
    static const Command* findCommand(const std::string& verb);

    bool parseLine(int number, const std::string& raw, std::vector<Line>& out, std::string* error);
    // What an `expect KIND VALUE` line looks for: VALUE, the rest of the line.
    static std::string expectValue(const Line& line);
    // False ends the run with `status`.
    bool execute(const Line& line, int& status);
    // Says why on stderr; false, so that an action can return it.
    static bool fail(const Line& line, int& status, const std::string& why,
                     int failure = ExpectationFailed);

    // The commands' actions; false ends the run with `status`.
    bool runWait(const Line& line, int& status);
    bool runSettle(const Line& line, int& status);
    bool runTap(const Line& line, int& status);
    bool runType(const Line& line, int& status);
    bool runKey(const Line& line, int& status);
    bool runClipboard(const Line& line, int& status);
    bool runLifecycle(const Line& line, int& status);
    bool runScreenshot(const Line& line, int& status);
    bool runDump(const Line& line, int& status);
    bool runExpect(const Line& line, int& status);
    bool runFacility(const Line& line, int& status);

    void pushPointer(std::uint32_t type, Point canvas);
    std::string outPath(const std::string& file) const;
    // The arguments of a facility command, or the file they name beside the script.
    std::string resolveFile(const std::string& args) const;

    Device& _device;
    DisplayEngine& _engine;
    std::string _outDir;
    std::vector<Line> _lines;
    std::function<std::string()> _screenName;
    std::string _scriptDir;  // of a script loaded from a file
    std::chrono::milliseconds _settleLimit{15'000};
};

}  // namespace pf
