// What the rate-prompt component keeps between runs, and its file's form: one JSON object.
// Reading takes nothing on trust: a field missing or of the wrong type, or a count out of
// range, makes the whole file unusable rather than half read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pf {

struct RateCounts {
    std::string version;        // the app version the counts belong to
    std::int64_t firstUse = 0;  // seconds since the epoch
    int launches = 0;
    int events = 0;
    std::int64_t remindFrom = 0;  // when "later" was chosen; 0 for never
    std::string ratedVersion;     // empty: not rated
    bool declined = false;
    bool operator==(const RateCounts&) const = default;

    // The kept counts, or nothing when the text is not counts of ours.
    static std::optional<RateCounts> parse(const std::string& text);
    // The file's text, which parse reads back equal.
    std::string text() const;
};

}  // namespace pf
