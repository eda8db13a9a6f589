// The user's pictures folder, where the desktop keeps the pictures the app saves for the user
// (a result card): what `xdg-user-dir PICTURES` names. An override (set by the program, or the
// environment variable CUPIDORE_PICTURES_DIR) comes first, for tests and scripted runs.
#pragma once

#include <optional>
#include <string>

namespace pf {

class PicturesFolder {
public:
    static inline const char* const ENV_OVERRIDE = "CUPIDORE_PICTURES_DIR";

    // The folder: the override, else XDG_PICTURES_DIR of the environment, else the one in
    // $XDG_CONFIG_HOME/user-dirs.dirs (~/.config by default) with $HOME expanded, else
    // ~/Pictures. Empty where there is no such folder (the browser).
    static std::string path();
    static void setOverride(std::string dir);

    // The XDG_PICTURES_DIR value of a user-dirs.dirs text, $HOME expanded; nothing when the
    // text has none, or names a relative path.
    static std::optional<std::string> fromUserDirs(const std::string& text,
                                                   const std::string& home);

    // Writes the bytes as a new file named after `fileName` (a plain name: a path is refused),
    // with "-2", "-3"... before its extension when the name is taken; makes the folder when
    // needed. Returns the file's full path, or nothing when it could not be written.
    static std::optional<std::string> save(const std::string& fileName, const std::string& bytes);
};

}  // namespace pf
