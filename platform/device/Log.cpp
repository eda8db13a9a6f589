/*
 * Sends each line to up to three places: the console, a file and, while capture is on, memory. One
 * process-wide state holds the switches and what was captured, and log() writes under its mutex so
 * that lines from different threads do not mix. Capture keeps either whole lines or one flag per
 * watched text; contains() asks the flags first and then scans the kept lines.
 */
#include "platform/device/Log.hpp"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>

namespace pf {
namespace {
struct LogState {
    std::mutex mutex;  // lines may come from worker threads
    bool echo = true;
    bool capture = false;
    std::unique_ptr<std::ofstream> file;
    std::vector<std::string> lines;
    // With matchesOnly: the texts looked for, and whether a line has contained each.
    bool matchesOnly = false;
    std::vector<std::pair<std::string, bool>> matches;
};

// A flag once set is not searched for again; it stays true until clear() or a new choice of
// capture mode.
void noteMatches(LogState& s, const std::string& line) {
    for (auto& [text, seen] : s.matches) {
        if (!seen && line.find(text) != std::string::npos) seen = true;
    }
}
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

void log(const std::string& line) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.echo) {
#ifdef __EMSCRIPTEN__
        // In a browser stdout is the console's info level; its error level (stderr) is kept
        // for real errors, and this log is a developer's trace.
        std::FILE* echoTo = stdout;
#else
        std::FILE* echoTo = stderr;
#endif
        std::fwrite(line.data(), 1, line.size(), echoTo);
        std::fputc('\n', echoTo);
    }
    if (s.file) {
        *s.file << line << '\n';
        // Flushed line by line, so that the file is complete up to the last line if the process
        // dies.
        s.file->flush();
    }
    if (!s.capture) return;
    if (s.matchesOnly) {
        noteMatches(s, line);
    } else {
        s.lines.push_back(line);
    }
}

void Log::setFile(const std::string& path) {
    auto& s = state();
    bool failed = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.file.reset();
        if (!path.empty()) {
            s.file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
            if (!*s.file) {
                s.file.reset();
                failed = true;
            }
        }
    }
    // Logged only after the lock's scope has ended: log() takes the same mutex, which is not
    // recursive.
    if (failed) log("Log: cannot open " + path);
}
void Log::setEcho(bool toStderr) {
    state().echo = toStderr;
}
void Log::setCapture(bool on) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.capture = on;
    s.matchesOnly = false;
    s.matches.clear();
}
void Log::keepOnlyMatches(const std::vector<std::string>& texts) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.capture = true;
    s.matchesOnly = true;
    s.matches.clear();
    for (const auto& t : texts) s.matches.emplace_back(t, false);
    // Lines kept so far are checked before they are dropped, so a text that came earlier still
    // counts.
    for (const auto& line : s.lines) noteMatches(s, line);
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::string>().swap(s.lines);
}
const std::vector<std::string>& Log::lines() {
    return state().lines;
}
bool Log::contains(const std::string& text) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const auto& [t, seen] : s.matches) {
        if (t == text) return seen;
    }
    for (const auto& l : s.lines) {
        if (l.find(text) != std::string::npos) return true;
    }
    return false;
}
void Log::clear() {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.lines.clear();
    // The watched texts stay, so later lines can set their flags again.
    for (auto& m : s.matches) m.second = false;
}

}  // namespace pf
