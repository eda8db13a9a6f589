// Feeds arbitrary bytes to the reader of the analytics client id file. Beyond the sanitizers,
// it checks that an id it accepts is a valid one and reads back as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/sdk/analytics/AnalyticsClientId.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto id = pf::AnalyticsClientId::parse(text);
    if (!id) return 0;
    if (!pf::AnalyticsClientId::isValid(*id) || pf::AnalyticsClientId::parse(*id + "\n") != id)
        std::abort();
    return 0;
}
