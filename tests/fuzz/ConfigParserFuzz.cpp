// Feeds arbitrary bytes to the configuration parser as a read configuration. Beyond the
// sanitizers, it checks that the parser always calls back exactly once and that every record
// sits in the map under its own location name.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/services/core/ConfigDataParser.hpp"
#include "app/services/core/QuentaConfig.hpp"
#include "platform/device/Log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        pf::Log::setEcho(false);
        pf::Log::setCapture(false);
        return true;
    }();
    (void)quiet;

    QuentaConfig::AdLocationMap.clear();
    int calls = 0;
    ConfigDataParser parser;
    parser.setCallback([&](bool) { ++calls; });
    parser.completeHandler(std::string(reinterpret_cast<const char*>(data), size));
    if (calls != 1) __builtin_trap();
    for (const auto& [name, record] : QuentaConfig::AdLocationMap) {
        if (name != record.location) __builtin_trap();
    }
    return 0;
}
