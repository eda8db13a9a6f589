// The developers' debug log: plain lines to stderr, to an optional file, and kept in
// memory so the automation driver can look for a line.
#pragma once

#include <string>
#include <vector>

namespace pf {

void log(const std::string& line);

class Log {
public:
    static void setFile(const std::string& path);  // empty: no file
    static void setEcho(bool toStderr);
    // Lines written so far (kept only while capture is on; the driver turns it on).
    static void setCapture(bool on);
    static const std::vector<std::string>& lines();
    static bool contains(const std::string& text);
    static void clear();
};

}  // namespace pf
