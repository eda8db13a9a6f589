// Spoken announcements for screen readers: a polite one waits for the reader to finish, an
// assertive one interrupts. Each is written to the debug log and kept for the driver; in a
// browser it also goes to the page's live region.
#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace pf {

enum class Politeness { Polite, Assertive };

struct Announcement {
    Politeness politeness;
    std::string text;
};

void announce(std::string_view text, Politeness politeness);
// The last few announcements, oldest first.
const std::deque<Announcement>& recentAnnouncements();
void clearAnnouncements();

// Hands an announcement to the target's assistive technology (per target: nothing more on the
// desktop than the log line, the live regions in a browser).
void announceOnTarget(std::string_view text, Politeness politeness);

}  // namespace pf
