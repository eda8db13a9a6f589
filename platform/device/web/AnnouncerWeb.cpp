#include "platform/device/Announcer.hpp"

namespace pf {

// The page's live regions take announcements here.
void announceOnTarget(std::string_view, Politeness) {}

}  // namespace pf
