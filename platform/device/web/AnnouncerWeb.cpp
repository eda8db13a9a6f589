#include "platform/device/Announcer.hpp"
#include "platform/device/web/WebPage.hpp"

namespace pf {

// The page's live regions say it: the polite one after what the reader is saying, the
// assertive one at once.
void announceOnTarget(std::string_view text, Politeness politeness) {
    WebPage::announce(text, politeness == Politeness::Assertive);
}

}  // namespace pf
