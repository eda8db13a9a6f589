/*
 * Logs each announcement, keeps the newest eight in one shared list, then passes it to the target.
 */
#include "platform/device/Announcer.hpp"

#include "platform/device/Log.hpp"

namespace pf {
namespace {
constexpr std::size_t KEPT = 8;
std::deque<Announcement>& kept() {
    static std::deque<Announcement> list;
    return list;
}
}  // namespace

void announce(std::string_view text, Politeness politeness) {
    if (text.empty()) return;
    const bool polite = politeness == Politeness::Polite;
    log(std::string("Announce (") + (polite ? "polite" : "assertive") + "): " + std::string(text));
    auto& list = kept();
    list.push_back({politeness, std::string(text)});
    while (list.size() > KEPT) list.pop_front();
    announceOnTarget(text, politeness);
}

// This refers to the live list, so a later announce or clearAnnouncements changes what the caller
// sees.
const std::deque<Announcement>& recentAnnouncements() {
    return kept();
}

void clearAnnouncements() {
    kept().clear();
}

}  // namespace pf
