#include "platform/device/Announcer.hpp"

namespace pf {

// The desktop has no screen reader bridge: the debug log line is the announcement.
void announceOnTarget(std::string_view, Politeness) {}

}  // namespace pf
