/*
 * Answers questions about streamed files from an index read once, and fetches their bytes on
 * demand. Every lookup goes through state(), which loads the index on first use; the entries do
 * not change after that, so they are read without the lock. The fetched bytes do change, from
 * several threads, and are touched only under the mutex.
 */
#include "platform/device/web/StreamedFiles.hpp"

#include <emscripten/fetch.h>
#include <emscripten/threading.h>

#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/device/Log.hpp"

namespace pf {
namespace {

// Where the build packs the index of the streamed files.
constexpr const char* INDEX = "/stream/index.txt";
constexpr int FETCH_TRIES = 3;

struct Entry {
    std::string url;
    StreamedFiles::Picture size;
};

struct State {
    std::once_flag loaded;
    std::map<std::string, Entry> entries;  // by path below the install folder
    std::mutex mutex;
    std::map<std::string, std::string> kept;  // fetched bytes, by path
};

// A missing index leaves the map empty, so no path counts as streamed. Fields are split at white
// space, so neither a path nor a URL may contain any; a line short of a field is skipped, and a
// repeated path takes its last line.
State& state() {
    static auto* s = new State();
    std::call_once(s->loaded, [] {
        std::ifstream in(INDEX);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string path;
            Entry e;
            if (fields >> path >> e.url >> e.size.width >> e.size.height) s->entries[path] = e;
        }
    });
    return *s;
}

const Entry* entry(const std::string& path) {
    const auto& entries = state().entries;
    auto it = entries.find(path);
    return it == entries.end() ? nullptr : &it->second;
}

// Blocks the calling thread until the fetch ends. Any status but 200 gives nothing, and the bytes
// are copied out before the close releases the fetch.
std::optional<std::string> fetchNow(const std::string& url) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS;
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
    if (!fetch) return std::nullopt;
    std::optional<std::string> bytes;
    if (fetch->status == 200) bytes.emplace(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    emscripten_fetch_close(fetch);
    return bytes;
}

}  // namespace

std::optional<StreamedFiles::Picture> StreamedFiles::picture(const std::string& relativePath) {
    const Entry* e = entry(relativePath);
    if (!e) return std::nullopt;
    return e->size;
}

bool StreamedFiles::streamed(const std::string& relativePath) {
    return entry(relativePath) != nullptr;
}

// Direct children only, in the map's sorted order: for "img", the path "img/a.png" gives "a.png",
// while "img/ui/b.png" leaves "ui/b.png" and is passed over.
std::vector<std::string> StreamedFiles::list(const std::string& relativeDir) {
    std::vector<std::string> names;
    const std::string prefix = relativeDir.empty() ? "" : relativeDir + "/";
    for (const auto& [path, e] : state().entries) {
        if (path.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = path.substr(prefix.size());
        if (!rest.empty() && rest.find('/') == std::string::npos) names.push_back(rest);
    }
    return names;
}

std::optional<std::string> StreamedFiles::read(const std::string& relativePath) {
    const Entry* e = entry(relativePath);
    if (!e) return std::nullopt;
    auto& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (auto it = s.kept.find(relativePath); it != s.kept.end()) return it->second;
    }
    // The main thread may not wait on the network.
    if (emscripten_is_main_runtime_thread()) return std::nullopt;
    for (int attempt = 1; attempt <= FETCH_TRIES; ++attempt) {
        if (auto bytes = fetchNow(e->url)) {
            std::lock_guard<std::mutex> lock(s.mutex);
            // The lock is not held during the fetch, so two workers may fetch the same file;
            // emplace keeps the first copy and both return it.
            return s.kept.emplace(relativePath, std::move(*bytes)).first->second;
        }
        log("Files: cannot fetch " + e->url + " (try " + std::to_string(attempt) + " of " +
            std::to_string(FETCH_TRIES) + ")");
    }
    // A failure is not remembered: the next read starts its tries afresh.
    return std::nullopt;
}

}  // namespace pf
