#include "platform/device/Files.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/device/Log.hpp"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/threading.h>

#include "platform/device/web/StreamedFiles.hpp"
#include "platform/device/web/WebPage.hpp"
#endif

namespace fs = std::filesystem;

namespace pf {
namespace {

struct Settings {
    std::mutex mutex;
    std::optional<std::string> installDir;
    std::optional<std::string> dataDir;
    // Checked once per folder: created if missing, and a file written and removed in it.
    enum class DataState { Unchecked, Writable, Unusable } dataState = DataState::Unchecked;
    // The open lock file of the data folder while this process holds its lock.
    int lockFd = -1;
    bool lockChecked = false;
};

// Files whose last write failed: the failure was logged, the next ones are not.
struct WriteFailures {
    std::mutex mutex;
    std::set<std::string> failing;
};

WriteFailures& writeFailures() {
    static auto* failures = new WriteFailures();
    return *failures;
}

void writeFailed(const std::string& name, const std::string& why) {
    auto& f = writeFailures();
    std::lock_guard lock(f.mutex);
    if (f.failing.insert(name).second) {
        log("Files: cannot write " + name + ": " + why +
            " (said once; the next tries are quiet until one succeeds)");
    }
}

void writeSucceeded(const std::string& name) {
    auto& f = writeFailures();
    std::lock_guard lock(f.mutex);
    if (f.failing.erase(name) > 0) log("Files: " + name + " can be written again");
}

enum class LockResult { Held, Taken, Unsupported };

// Opens the folder's lock file and takes its lock; `fd` is set when held. A file system
// without locks (the browser's) leaves the decision to the page.
LockResult takeLock(const std::string& dir, bool wait, int* fd) {
    *fd = -1;
    const std::string path = (fs::path(dir) / Files::LOCK_FILE).string();
    const int lockFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0) return LockResult::Unsupported;
    int result;
    do {
        result = ::flock(lockFd, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        *fd = lockFd;
        return LockResult::Held;
    }
    const int error = errno;
    ::close(lockFd);
    return error == EWOULDBLOCK ? LockResult::Taken : LockResult::Unsupported;
}

void releaseLock(Settings& s) {
    if (s.lockFd >= 0) ::close(s.lockFd);
    s.lockFd = -1;
}

// Empty when a file can be made in the folder, else why not.
std::string probeWritable(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return ec.message();
    std::string probe = (fs::path(dir) / ".write-test.XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

Settings& settings() {
    static Settings s;
    return s;
}

std::string defaultInstallDir() {
    if (char* base = SDL_GetBasePath()) {
        fs::path beside = fs::path(base) / "assets";
        SDL_free(base);
        std::error_code ec;
        if (fs::is_directory(beside, ec)) return beside.string();
    }
    return "assets";
}

std::string defaultDataDir() {
#ifdef __EMSCRIPTEN__
    return "/data";  // the page mounts the browser's storage there
#endif
    if (char* pref = SDL_GetPrefPath("", "cupidore")) {
        std::string dir = pref;
        SDL_free(pref);
        return dir;
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return (fs::path(xdg) / "cupidore").string();
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return (fs::path(home) / ".local" / "share" / "cupidore").string();
    }
    return "cupidore-data";
}

// Reads the open file into `data` from its start until its end, doubling `data` when it fills
// if `grow`, else stopping there. The bytes read, or nothing on a read error; closes `fd`.
std::optional<std::size_t> readInto(int fd, std::string& data, bool grow) {
    std::size_t got = 0;
    for (;;) {
        if (got == data.size()) {
            if (!grow) break;
            data.resize(data.size() * 2);
        }
        const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return got;
}

#ifdef __EMSCRIPTEN__
// On the web the files are in the page's memory, and each file call that a thread makes is a
// call to the page's thread, answered only between the page's tasks: so a thread reads a whole
// file in one such call (the page's thread itself reads as on the desktop). Nothing for a
// missing file or one that is not a regular file.
std::optional<std::string> readOnPage(const fs::path& path) {
    std::uint32_t size = 0;
    // The bytes come in a buffer of the program's heap, their count in `size`.
    auto* bytes = reinterpret_cast<char*>(MAIN_THREAD_EM_ASM_INT(
        {
            try {
                var path = UTF8ToString($0);
                var stat = FS.stat(path);
                if (!FS.isFile(stat.mode)) return 0;
                var stream = FS.open(path, "r");
                var buffer = 0;
                try {
                    buffer = _malloc(Math.max(1, stat.size));
                    if (buffer) HEAPU32[$1 >> 2] = FS.read(stream, HEAP8, buffer, stat.size, 0);
                } catch (e) {
                    if (buffer) _free(buffer);
                    buffer = 0;
                } finally {
                    FS.close(stream);
                }
                return buffer;
            } catch (e) {
                return 0;
            }
        },
        path.c_str(), &size));
    if (!bytes) return std::nullopt;
    std::string data(bytes, size);
    std::free(bytes);
    return data;
}
#endif

// In as few reads as the file's size allows (on the web, a thread's in one call: readOnPage).
std::optional<std::string> readWholeFile(const fs::path& path) {
#ifdef __EMSCRIPTEN__
    if (!emscripten_is_main_runtime_thread()) return readOnPage(path);
#endif
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // One byte more than its size, so that the end shows in the second read.
    std::string data(::fstat(fd, &st) == 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096, '\0');
    const auto got = readInto(fd, data, true);
    if (!got) return std::nullopt;
    data.resize(*got);
    return data;
}

// At most `cap` bytes of a regular file, else nothing; `tooLarge` tells a file over the cap.
std::optional<std::string> readCappedFile(const fs::path& path, std::size_t cap, bool* tooLarge) {
    *tooLarge = false;
    // Non-blocking, so that a FIFO put in the file's place cannot hold the main thread.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > cap) {
        ::close(fd);
        *tooLarge = true;
        return std::nullopt;
    }
    // One byte more than the file said it holds tells a file that grew meanwhile.
    std::string data(static_cast<std::size_t>(st.st_size) + 1, '\0');
    const auto got = readInto(fd, data, false);
    if (!got) return std::nullopt;
    // It grew while being read: what was read is no whole file.
    if (*got == data.size()) {
        *tooLarge = *got > cap;
        return std::nullopt;
    }
    data.resize(*got);
    return data;
}

// ".NAME.XXXXXX", the temporary of an atomic write of NAME (mkstemp's six letters or digits).
bool isTemporaryOf(const std::string& file, const std::string& name) {
    const std::string prefix = "." + name + ".";
    if (file.size() != prefix.size() + 6 || file.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(file.begin() + static_cast<std::ptrdiff_t>(prefix.size()), file.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

std::optional<fs::path> installPath(const std::string& relativePath) {
    if (!Files::isSafeRelativePath(relativePath)) return std::nullopt;
    return fs::path(Files::installDir()) / relativePath;
}

// Callbacks of asynchronous reads wait here, on the main thread, while the worker only
// carries an id; a dropped read thus never destroys an app object on the worker.
struct PendingReads {
    std::mutex mutex;
    std::uint64_t nextId = 0;
    std::unordered_map<std::uint64_t, Files::ReadCallback> callbacks;

    std::uint64_t add(Files::ReadCallback done) {
        std::lock_guard lock(mutex);
        callbacks.emplace(++nextId, std::move(done));
        return nextId;
    }
    void finish(std::uint64_t id, std::optional<std::string> data) {
        Files::ReadCallback done;
        {
            std::lock_guard lock(mutex);
            auto it = callbacks.find(id);
            if (it == callbacks.end()) return;
            done = std::move(it->second);
            callbacks.erase(it);
        }
        if (done) done(std::move(data));
    }
};

PendingReads& pendingReads() {
    static auto* reads = new PendingReads();
    return *reads;
}

std::function<void()> deliverRead(std::uint64_t id, std::optional<std::string> data) {
    return [id, data = std::move(data)]() mutable { pendingReads().finish(id, std::move(data)); };
}

// One thread for the asynchronous reads of the install folder, stopped and joined at exit.
class FileWorker {
public:
    struct Job {
        std::optional<fs::path> path;
        std::uint64_t id = 0;
        MainThreadQueue::Poster poster;
        MainThreadQueue::WorkToken token;
    };

    static FileWorker& instance() {
        static FileWorker* worker = [] {
            auto* w = new FileWorker();
            std::atexit([] { FileWorker::instance().stop(); });
            return w;
        }();
        return *worker;
    }

    void submit(Job job) {
        std::lock_guard lock(_mutex);
        if (_stopping) return;
        _jobs.push_back(std::move(job));
        _wake.notify_one();
    }

private:
    FileWorker() : _thread([this] { run(); }) {}

    void stop() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _wake.notify_one();
        if (_thread.joinable()) _thread.join();
        _jobs.clear();
    }

    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
                if (_stopping) return;
                job = std::move(_jobs.front());
                _jobs.pop_front();
            }
            std::optional<std::string> data;
            if (job.path) data = readWholeFile(*job.path);
            job.poster.post(deliverRead(job.id, std::move(data)), std::move(job.token));
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    bool _stopping = false;
    std::thread _thread;
};

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Flushes a folder's entries, so that a rename into it survives a power loss. 0, or the errno
// of the failure; a file system that cannot sync folders (EINVAL, ENOTSUP) has nothing to flush.
int syncDir(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return errno;
    int error = ::fsync(fd) == 0 ? 0 : errno;
    if (error == EINVAL || error == ENOTSUP) error = 0;
    ::close(fd);
    return error;
}

}  // namespace

std::string Files::executableDir() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::string dir = base;
    SDL_free(base);
    return dir;
}

void Files::setInstallDir(const std::string& path) {
    std::lock_guard lock(settings().mutex);
    settings().installDir = path;
}

std::string Files::installDir() {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    if (!s.installDir) s.installDir = defaultInstallDir();
    return *s.installDir;
}

void Files::setDataDir(const std::string& path) {
    std::lock_guard lock(settings().mutex);
    releaseLock(settings());
    settings().dataDir = path;
    settings().dataState = Settings::DataState::Unchecked;
    settings().lockChecked = false;
}

std::string Files::dataDir() {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    if (!s.dataDir) s.dataDir = defaultDataDir();
    if (s.dataState == Settings::DataState::Unchecked) {
        const std::string why = probeWritable(*s.dataDir);
        s.dataState = why.empty() ? Settings::DataState::Writable : Settings::DataState::Unusable;
        // Said once: every later write is skipped without a word.
        if (!why.empty()) {
            log("Files: the user data folder " + *s.dataDir + " cannot be written (" + why +
                "); this run keeps nothing");
        }
    }
    return *s.dataDir;
}

bool Files::lockDataDir(bool wait) {
    std::string dir;
    {
        auto& s = settings();
        std::lock_guard lock(s.mutex);
        if (!s.dataDir) s.dataDir = defaultDataDir();
        if (s.lockFd >= 0) return true;
        dir = *s.dataDir;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    int fd = -1;
    LockResult result = takeLock(dir, false, &fd);
    if (result == LockResult::Taken && wait) {
        log("Files: the user data folder " + dir +
            " is in use by another run of the app; waiting for it to end");
        result = takeLock(dir, true, &fd);
        if (result == LockResult::Held) log("Files: the user data folder is ours now");
    }
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    if (result == LockResult::Held) {
        releaseLock(s);
        s.lockFd = fd;
    }
    // Checked again at the next use, now with the lock held (or found taken).
    s.dataState = Settings::DataState::Unchecked;
    s.lockChecked = false;
    return result != LockResult::Taken;
}

bool Files::dataDirWritable() {
    dataDir();
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    if (s.dataState != Settings::DataState::Writable) return false;
    // Taken when the app first means to keep something, not merely to know the folder.
    if (!s.lockChecked) {
        s.lockChecked = true;
        if (s.lockFd < 0 && takeLock(*s.dataDir, false, &s.lockFd) == LockResult::Taken) {
            s.dataState = Settings::DataState::Unusable;
            log("Files: the user data folder " + *s.dataDir +
                " is in use by another run of the app; this run keeps nothing");
        }
    }
    return s.dataState == Settings::DataState::Writable;
}

bool Files::isSafeRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> Files::readInstallFile(const std::string& relativePath) {
#ifdef __EMSCRIPTEN__
    if (StreamedFiles::streamed(relativePath)) return StreamedFiles::read(relativePath);
#endif
    auto path = installPath(relativePath);
    if (!path) return std::nullopt;
    return readWholeFile(*path);
}

void Files::readInstallFileAsync(const std::string& relativePath, ReadCallback done,
                                 MainThreadQueue& queue) {
    const std::uint64_t id = pendingReads().add(std::move(done));
    auto path = installPath(relativePath);
    if (!path) {
        // Still answered through the queue, so the caller sees one behaviour for every path.
        queue.post(deliverRead(id, std::nullopt), queue.beginWork());
        return;
    }
    FileWorker::instance().submit({std::move(path), id, queue.poster(), queue.beginWork()});
}

namespace {
// The sorted names of the entries of an install-folder directory that `keep` accepts.
template <typename Keep>
std::vector<std::string> listInstallEntries(const fs::path& installDir,
                                            const std::string& relativeDir, Keep keep) {
    std::vector<std::string> names;
    fs::path dir = installDir;
    if (!relativeDir.empty()) {
        if (!Files::isSafeRelativePath(relativeDir)) return names;
        dir /= relativeDir;
    }
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (keep(*it, typeError)) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

std::vector<std::string> Files::listInstallDir(const std::string& relativeDir) {
    auto names = listInstallEntries(
        installDir(), relativeDir,
        [](const fs::directory_entry& e, std::error_code& ec) { return e.is_regular_file(ec); });
#ifdef __EMSCRIPTEN__
    for (auto& n : StreamedFiles::list(relativeDir))
        if (!std::binary_search(names.begin(), names.end(), n)) names.push_back(std::move(n));
    std::sort(names.begin(), names.end());
#endif
    return names;
}

std::optional<Files::LaterPicture> Files::arrivesLater(const std::string& relativePath) {
#ifdef __EMSCRIPTEN__
    if (auto p = StreamedFiles::picture(relativePath)) return LaterPicture{p->width, p->height};
#else
    (void)relativePath;
#endif
    return std::nullopt;
}

std::vector<std::string> Files::listInstallSubdirs(const std::string& relativeDir) {
    return listInstallEntries(
        installDir(), relativeDir,
        [](const fs::directory_entry& e, std::error_code& ec) { return e.is_directory(ec); });
}

std::optional<std::string> Files::readDataFile(const std::string& name, std::size_t maxBytes) {
    if (!isSafeRelativePath(name)) return std::nullopt;
    bool tooLarge = false;
    auto data = readCappedFile(fs::path(dataDir()) / name, maxBytes, &tooLarge);
    if (tooLarge) {
        log("Files: " + name + " is over " + std::to_string(maxBytes / 1024) +
            " KiB; taken as corrupt");
    }
    return data;
}

bool Files::dataFileExists(const std::string& name) {
    if (!isSafeRelativePath(name)) return false;
    std::error_code ec;
    const auto status = fs::symlink_status(fs::path(dataDir()) / name, ec);
    return !ec && status.type() != fs::file_type::not_found;
}

void Files::removeStaleTemporaries(const std::string& name) {
    if (!isSafeRelativePath(name)) return;
    const fs::path target = fs::path(dataDir()) / name;
    const std::string fileName = target.filename().string();
    std::vector<fs::path> stale;
    std::error_code ec;
    for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (isTemporaryOf(it->path().filename().string(), fileName)) stale.push_back(it->path());
    }
    std::size_t removed = 0;
    for (const fs::path& path : stale) {
        std::error_code removeError;
        // remove() takes a link itself away, never what it points to.
        if (fs::remove(path, removeError)) ++removed;
    }
    if (removed > 0) {
        log("Files: removed " + std::to_string(removed) + " stale temporary file(s) of " + name);
    }
}

bool Files::writeDataFileAtomic(const std::string& name, const std::string& bytes) {
    if (!isSafeRelativePath(name) || !dataDirWritable()) return false;
    const fs::path target = fs::path(dataDir()) / name;
    const fs::path folder = target.parent_path();
    const std::string fileName = target.filename().string();
    if (fileName.empty() || fileName == ".") return false;

    std::error_code ec;
    fs::create_directories(folder, ec);
    std::string temp = (folder / ("." + fileName + ".XXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        writeFailed(name, std::strerror(errno));
        return false;
    }
    int error = 0;
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    // A link that leads nowhere (dangling, or a loop) cannot be what the app wrote last.
    std::error_code linkError;
    const bool brokenLink =
        fs::is_symlink(fs::symlink_status(target, linkError)) && !fs::exists(target, linkError);
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    if (error == 0 && brokenLink) {
        log("Files: " + name + " was a dangling link or a link loop; replaced by the file");
    }
    if (error == 0) {
#ifdef __EMSCRIPTEN__
        WebPage::dataChanged();
#endif
        // The new content is in place, but a power loss could still undo the rename: the caller
        // hears that it is not kept, as when the file itself cannot be flushed.
        if (const int syncError = syncDir(folder); syncError != 0) {
            log("Files: " + name +
                " written, but its folder cannot be flushed to disk: " + std::strerror(syncError));
            return false;
        }
        writeSucceeded(name);
        return true;
    }
    writeFailed(name, std::strerror(error));
    ::unlink(temp.c_str());
    return false;
}

bool Files::appendDataFile(const std::string& name, const std::string& bytes) {
    if (!isSafeRelativePath(name) || !dataDirWritable()) return false;
    const fs::path target = fs::path(dataDir()) / name;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    const int fd =
        ::open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        writeFailed(name, std::strerror(errno));
        return false;
    }
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0) {
        error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        error = EINVAL;
    } else if (!writeAll(fd, bytes)) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        writeFailed(name, std::strerror(error));
        return false;
    }
#ifdef __EMSCRIPTEN__
    WebPage::dataChanged();
#endif
    writeSucceeded(name);
    return true;
}

bool Files::syncDataFile(const std::string& name) {
    if (!isSafeRelativePath(name) || !dataDirWritable()) return false;
    const fs::path target = fs::path(dataDir()) / name;
    const int fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool synced = ::fdatasync(fd) == 0;
    if (!synced) writeFailed(name, std::strerror(errno));
    ::close(fd);
    return synced;
}

}  // namespace pf
