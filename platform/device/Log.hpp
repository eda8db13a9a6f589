// The developers' debug log: plain lines to stderr, to an optional file, and kept in
// memory so the automation driver can look for a line (whole, or only what it will look for).
#pragma once

#include <string>
#include <vector>

namespace pf {

void log(const std::string& line);

class Log {
public:
    static void setFile(const std::string& path);  // empty: no file
    static void setEcho(bool toStderr);
    // Lines written so far (kept only while capture is on).
    static void setCapture(bool on);
    // Keeps no lines from now on, only whether some line, kept already or written later,
    // contains each of `texts`: memory stays flat however long the run. contains() answers
    // for these texts (false for any other); setCapture turns it back to whole lines.
    static void keepOnlyMatches(const std::vector<std::string>& texts);
    static const std::vector<std::string>& lines();
    static bool contains(const std::string& text);
    static void clear();
};

}  // namespace pf
