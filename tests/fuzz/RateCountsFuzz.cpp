// Feeds arbitrary bytes to the reader of the rate prompt's kept counts. Beyond the sanitizers,
// it checks that counts it accepts are within their ranges and that writing them out reads
// back equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/sdk/rate/RateCounts.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto counts = pf::RateCounts::parse(text);
    if (!counts) return 0;
    if (counts->launches < 0 || counts->events < 0 || counts->firstUse < 0 ||
        counts->remindFrom < 0)
        std::abort();
    if (pf::RateCounts::parse(counts->text()) != counts) std::abort();
    return 0;
}
