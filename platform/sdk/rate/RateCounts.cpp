#include "platform/sdk/rate/RateCounts.hpp"

#include <nlohmann/json.hpp>

namespace pf {
namespace {

// Counts and times far past anything real are not ours: a year 9999 time still leaves room
// for the date arithmetic done on it.
constexpr std::int64_t kMaxCount = 1'000'000'000;
constexpr std::int64_t kMaxTime = 253'402'300'799;

}  // namespace

std::optional<RateCounts> RateCounts::parse(const std::string& text) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) return std::nullopt;
    auto integer = [&](const char* key, std::int64_t max) -> std::optional<std::int64_t> {
        auto it = doc.find(key);
        // Unsigned values past the signed range would wrap: only values within it are read.
        if (it == doc.end() || !it->is_number_integer()) return std::nullopt;
        if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(max))
            return std::nullopt;
        const auto value = it->get<std::int64_t>();
        if (value < 0 || value > max) return std::nullopt;
        return value;
    };
    auto string = [&](const char* key) -> std::optional<std::string> {
        auto it = doc.find(key);
        if (it == doc.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    auto flag = [&](const char* key) -> std::optional<bool> {
        auto it = doc.find(key);
        if (it == doc.end() || !it->is_boolean()) return std::nullopt;
        return it->get<bool>();
    };
    auto version = string("version"), rated = string("ratedVersion");
    auto firstUse = integer("firstUse", kMaxTime), remindFrom = integer("remindFrom", kMaxTime);
    auto launches = integer("launches", kMaxCount), events = integer("events", kMaxCount);
    auto declined = flag("declined");
    if (!version || !rated || !firstUse || !launches || !events || !remindFrom || !declined)
        return std::nullopt;
    RateCounts counts;
    counts.version = *version;
    counts.firstUse = *firstUse;
    counts.launches = static_cast<int>(*launches);
    counts.events = static_cast<int>(*events);
    counts.remindFrom = *remindFrom;
    counts.ratedVersion = *rated;
    counts.declined = *declined;
    return counts;
}

std::string RateCounts::text() const {
    const nlohmann::json doc = {{"version", version},       {"firstUse", firstUse},
                                {"launches", launches},     {"events", events},
                                {"remindFrom", remindFrom}, {"ratedVersion", ratedVersion},
                                {"declined", declined}};
    // Strings of any bytes are written, never thrown on: the JSON writer escapes bad UTF-8.
    return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace pf
