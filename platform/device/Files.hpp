// The app's two folders: the install folder it ships with (read only) and the user data
// folder it may write. Paths given to either are relative and stay inside their folder.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/MainThreadQueue.hpp"

namespace pf {

class Files {
public:
    using ReadCallback = std::function<void(std::optional<std::string>)>;

    // Default: the folder "assets" next to the executable if there is one, else "assets" in
    // the working folder.
    static void setInstallDir(const std::string& path);
    static std::string installDir();

    // Default: the platform's per-user folder for "cupidore". Created on first use.
    static void setDataDir(const std::string& path);
    static std::string dataDir();

    // True for a non-empty relative path without ".." segments.
    static bool isSafeRelativePath(const std::string& path);

    // Any thread. The whole file, or nothing if it cannot be read or the path is refused.
    static std::optional<std::string> readInstallFile(const std::string& relativePath);
    // Main thread. Reads on a worker; `done` runs on the main thread during a later drain.
    static void readInstallFileAsync(const std::string& relativePath, ReadCallback done,
                                     MainThreadQueue& queue = MainThreadQueue::instance());
    // Names of the regular files in a folder of the install folder ("" for its top), sorted.
    static std::vector<std::string> listInstallDir(const std::string& relativeDir = "");

    // Main thread (failures to create the folder or write go to the debug log).
    static std::optional<std::string> readDataFile(const std::string& name);
    // Writes a temporary file beside the target, flushes it to disk and renames it over the
    // target, so a crash leaves either the old content or the new one.
    static bool writeDataFileAtomic(const std::string& name, const std::string& bytes);
};

}  // namespace pf
