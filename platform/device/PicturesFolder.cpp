/*
 * Finds the folder for saved pictures by trying sources from the most specific to the most
 * general, and writes new files there without replacing existing ones. save() checks the name,
 * asks path() for the folder and then tries numbered names until one can be created. An empty
 * folder path means there is nowhere to save, and save() then returns nothing.
 */
#include "platform/device/PicturesFolder.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/device/Log.hpp"

namespace pf {
namespace fs = std::filesystem;
namespace {

// Empty means no override, so setting an empty string brings the other sources back.
std::string& overrideDir() {
    static std::string dir;
    return dir;
}

[[maybe_unused]] std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

}  // namespace

void PicturesFolder::setOverride(std::string dir) {
    overrideDir() = std::move(dir);
}

std::optional<std::string> PicturesFolder::fromUserDirs(const std::string& text,
                                                        const std::string& home) {
    std::istringstream lines(text);
    std::string line;
    std::optional<std::string> found;
    while (std::getline(lines, line)) {
        const std::string key = "XDG_PICTURES_DIR=";
        const auto start = line.find_first_not_of(" \t");
        // Comment lines are skipped here too, because the key must be the first text after the
        // indent.
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
        // Only a value in double quotes is accepted; the size check keeps a lone quote from
        // passing as both ends.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) {
            if (home.empty()) continue;
            // 5 is the length of "$HOME": with home "/home/u", "$HOME/Bilder" becomes
            // "/home/u/Bilder".
            value = home + value.substr(5);
        }
        if (value.empty() || value.front() != '/') continue;
        found = value;  // the last line wins, as the shell would have it
    }
    return found;
}

std::string PicturesFolder::path() {
#ifdef __EMSCRIPTEN__
    return overrideDir();
#else
    if (!overrideDir().empty()) return overrideDir();
    if (std::string e = env(ENV_OVERRIDE); !e.empty()) return e;
    // A relative value is passed over, and the search goes on with the configuration file.
    if (std::string e = env("XDG_PICTURES_DIR"); !e.empty() && e.front() == '/') return e;
    const std::string home = env("HOME");
    std::string config = env("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) config = home + "/.config";
    if (!config.empty()) {
        std::ifstream in(fs::path(config) / "user-dirs.dirs");
        if (in) {
            std::ostringstream text;
            text << in.rdbuf();
            if (auto dir = fromUserDirs(text.str(), home)) return *dir;
        }
    }
    return home.empty() ? std::string() : home + "/Pictures";
#endif
}

std::optional<std::string> PicturesFolder::save(const std::string& fileName,
                                                const std::string& bytes) {
    const fs::path name(fileName);
    // Refuses names such as "a/b.png" or "..", which would lead out of the folder.
    if (fileName.empty() || name.has_parent_path() || name.filename() != name || fileName == "." ||
        fileName == "..")
        return std::nullopt;
    const std::string dir = path();
    if (dir.empty()) return std::nullopt;
    std::error_code ec;
    // The error is not checked here: if the folder is missing, opening the file fails below and is
    // logged.
    fs::create_directories(dir, ec);
    const std::string stem = name.stem().string(), ext = name.extension().string();
    for (int n = 1; n < 1000; ++n) {
        // For "card.png" the tries are "card.png", "card-2.png", "card-3.png" and so on up to
        // "card-999.png".
        const fs::path target =
            fs::path(dir) / (n == 1 ? fileName : stem + "-" + std::to_string(n) + ext);
        // "x": made new or not at all, so an existing file (or a link planted there) is
        // never written through.
        std::FILE* out = std::fopen(target.c_str(), "wbx");
        if (!out) {
            // Only a taken name is worth another number; other errors end the search.
            if (errno == EEXIST) continue;
            break;
        }
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        // The close is checked too, since buffered bytes may reach the disk only then; a partly
        // written file is removed.
        if (std::fclose(out) != 0 || !written) {
            fs::remove(target, ec);
            break;
        }
        return target.string();
    }
    log("PicturesFolder: cannot write " + fileName + " into " + dir);
    return std::nullopt;
}

}  // namespace pf
