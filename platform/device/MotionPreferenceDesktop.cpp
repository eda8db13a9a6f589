// The desktop's animation setting as its toolkit keeps it for every program: the key
// gtk-enable-animations of the GTK settings.ini files (the user's first, then the system's).
// Desktops that have an "animations" or "reduce motion" switch write it there. Reading a few
// small text files costs nothing at start-up, where asking the desktop's settings service
// would load its libraries. It is read once, when the app starts.
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/MotionPreference.hpp"

namespace pf {
namespace {

std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    const auto b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The value of gtk-enable-animations in the [Settings] group of the file, if it sets one.
std::optional<bool> animationsIn(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::optional<bool> found;
    bool inSettings = false;
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            inSettings = line == "[Settings]";
            continue;
        }
        const auto eq = line.find('=');
        if (!inSettings || eq == std::string::npos) continue;
        if (trim(line.substr(0, eq)) != "gtk-enable-animations") continue;
        const std::string v = trim(line.substr(eq + 1));
        if (v == "false" || v == "0" || v == "no" || v == "FALSE") found = false;
        if (v == "true" || v == "1" || v == "yes" || v == "TRUE") found = true;
    }
    return found;
}

std::vector<std::string> settingsFiles() {
    std::vector<std::string> dirs;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
        dirs.push_back(config);
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        dirs.push_back(std::string(home) + "/.config");
    }
    std::string system = "/etc/xdg";
    if (const char* d = std::getenv("XDG_CONFIG_DIRS"); d && *d) system = d;
    for (std::size_t start = 0; start <= system.size();) {
        std::size_t colon = system.find(':', start);
        if (colon == std::string::npos) colon = system.size();
        if (colon > start) dirs.push_back(system.substr(start, colon - start));
        start = colon + 1;
    }
    dirs.push_back("/etc");
    std::vector<std::string> files;
    for (const auto& dir : dirs) {
        files.push_back(dir + "/gtk-4.0/settings.ini");
        files.push_back(dir + "/gtk-3.0/settings.ini");
    }
    return files;
}

}  // namespace

bool MotionPreference::readSystem() {
    for (const auto& file : settingsFiles()) {
        if (auto animations = animationsIn(file)) return !*animations;
    }
    return false;
}

}  // namespace pf
