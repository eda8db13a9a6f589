// The app's two folders: the install folder it ships with (read only) and the user data
// folder it may write. Paths given to either are relative and stay inside their folder.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/MainThreadQueue.hpp"

namespace pf {

class Files {
public:
    using ReadCallback = std::function<void(std::optional<std::string>)>;

    // The folder of the running program (links resolved), or "" when it cannot be told.
    static std::string executableDir();

    // Default: the folder "assets" next to the executable if there is one, else "assets" in
    // the working folder.
    static void setInstallDir(const std::string& path);
    static std::string installDir();

    // Default: the platform's per-user folder for "cupidore". Created on first use; when it
    // cannot be made or written, the log says so once and writes to it fail quietly.
    //
    // One process at a time keeps its data there: the first write (or dataDirWritable) takes
    // an exclusive lock on LOCK_FILE in the folder, held until the process ends or another
    // folder is set. A process that finds it taken keeps nothing (as for a folder that cannot
    // be written) and says so once, unless it waited for the lock with lockDataDir.
    static void setDataDir(const std::string& path);
    static std::string dataDir();
    static bool dataDirWritable();
    // Takes the data folder's lock now. When another process holds it: with `wait`, says so
    // once in the log and blocks until that process lets it go (returns true); without, this
    // process keeps nothing (returns false). Main thread, before anything else uses the folder.
    static bool lockDataDir(bool wait);
    static inline const std::string LOCK_FILE = ".lock";

    // True for a non-empty relative path without ".." segments.
    static bool isSafeRelativePath(const std::string& path);

    // Any thread. The whole file, or nothing if it cannot be read or the path is refused.
    static std::optional<std::string> readInstallFile(const std::string& relativePath);
    // Main thread. Reads on a worker; `done` runs on the main thread during a later drain.
    static void readInstallFileAsync(const std::string& relativePath, ReadCallback done,
                                     MainThreadQueue& queue = MainThreadQueue::instance());
    // Names of the regular files in a folder of the install folder ("" for its top), sorted.
    static std::vector<std::string> listInstallDir(const std::string& relativeDir = "");
    // A picture of the install folder that is fetched on its first read (the web build streams
    // some in after the start): its size, from the build's index. Nothing for any other file.
    struct LaterPicture {
        int width = 0, height = 0;
    };
    static std::optional<LaterPicture> arrivesLater(const std::string& relativePath);
    // Names of the folders in a folder of the install folder, sorted.
    static std::vector<std::string> listInstallSubdirs(const std::string& relativeDir = "");

    // The most a data file may hold: what the app keeps there is small, and a larger file is
    // taken as corrupt rather than read whole.
    static constexpr std::size_t MAX_DATA_FILE_BYTES = 64 * 1024;

    // Main thread (failures to create the folder or write go to the debug log). Nothing when
    // the file is missing, unreadable, not a regular file or over `maxBytes` (logged).
    static std::optional<std::string> readDataFile(const std::string& name,
                                                   std::size_t maxBytes = MAX_DATA_FILE_BYTES);
    // Whether anything is at that name, a dangling link included.
    static bool dataFileExists(const std::string& name);
    // Removes the temporary files that interrupted atomic writes of `name` left behind.
    static void removeStaleTemporaries(const std::string& name);
    // Writes a temporary file beside the target, flushes it to disk and renames it over the
    // target, so a crash leaves either the old content or the new one. A dangling link or a
    // link loop in the target's place is replaced by the file, and said so in the log. False
    // when the file or the rename into its folder could not be flushed to disk.
    static bool writeDataFileAtomic(const std::string& name, const std::string& bytes);
    // Adds the bytes at the end of a regular data file, made if missing, in one write and
    // without flushing it to disk: a crash of the app after it returns keeps them, a power
    // cut may not (syncDataFile). A link in the file's place is not followed.
    static bool appendDataFile(const std::string& name, const std::string& bytes);
    // Flushes what was appended to a data file to the disk.
    static bool syncDataFile(const std::string& name);
    // The writes above log a failure once per file and episode: the next failures of that
    // file are quiet until one of its writes succeeds again, which is logged too. A full disk
    // thus costs one line, not one per try.
};

}  // namespace pf
