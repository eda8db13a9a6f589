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
};
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

void log(const std::string& line) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.echo) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file) {
        *s.file << line << '\n';
        s.file->flush();
    }
    if (s.capture) s.lines.push_back(line);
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
    if (failed) log("Log: cannot open " + path);
}
void Log::setEcho(bool toStderr) {
    state().echo = toStderr;
}
void Log::setCapture(bool on) {
    state().capture = on;
}
const std::vector<std::string>& Log::lines() {
    return state().lines;
}
bool Log::contains(const std::string& text) {
    std::lock_guard<std::mutex> lock(state().mutex);
    for (const auto& l : state().lines) {
        if (l.find(text) != std::string::npos) return true;
    }
    return false;
}
void Log::clear() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().lines.clear();
}

}  // namespace pf
