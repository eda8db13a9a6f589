// The anonymous id of this installation that every hit carries: a random UUID made once and
// kept in the user data folder. A missing, unreadable or corrupt file is replaced by a fresh id.
#pragma once

#include <optional>
#include <string>

namespace pf {

class AnalyticsClientId {
public:
    static inline const std::string FILE_NAME = "analytics-client-id";

    // The kept id; when there is none that can be used, a new one, written to the data folder
    // (should that fail, it serves this run only). Problems go to the debug log.
    static std::string loadOrCreate();
    // The id a kept file holds (a line break after it allowed), or nothing.
    static std::optional<std::string> parse(const std::string& text);
    // A lower-case random (version 4) UUID.
    static std::string generate();
    static bool isValid(const std::string& id);
};

}  // namespace pf
