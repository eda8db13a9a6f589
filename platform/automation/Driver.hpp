// The automation driver: runs a script of commands against the real app, one command a line,
// on the device's loop: scripted touches, keys, text and lifecycle, virtual time, screenshots,
// display-tree dumps and expectations.
#pragma once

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
    struct Line {
        int number;
        std::string verb;
        std::string args;
        std::string raw;
    };
    bool parseLine(int number, const std::string& raw, std::vector<Line>& out, std::string* error);
    // What an `expect KIND VALUE` line looks for: VALUE, the rest of the line.
    static std::string expectValue(const Line& line);
    // False ends the run with `status`.
    bool execute(const Line& line, int& status);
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
};

}  // namespace pf
