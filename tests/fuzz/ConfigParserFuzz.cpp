// Feeds arbitrary bytes to the configuration parser, both as a read configuration and as the
// address to read one from. Beyond the sanitizers, it checks that the parser always calls
// back exactly once, that every record sits in the map under its own location name, and that
// an address it accepts is a plain web address or a name inside the install folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/services/core/ConfigDataParser.hpp"
#include "app/services/core/QuentaConfig.hpp"
#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"

namespace {

bool startsWithNoCase(const std::string& s, const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= s.size()) return false;
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

void checkAddress(const std::string& url) {
    std::string why;
    switch (ConfigDataParser::sourceOf(url, &why)) {
        case ConfigDataParser::Source::Web:
            if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://"))
                __builtin_trap();
            for (unsigned char c : url) {
                if (c <= 0x20 || c == 0x7F) __builtin_trap();
            }
            break;
        case ConfigDataParser::Source::InstallFile:
            // Never a web address, and never a way out of the install folder.
            if (!pf::Files::isSafeRelativePath(url) || startsWithNoCase(url, "http://") ||
                startsWithNoCase(url, "https://"))
                __builtin_trap();
            break;
        case ConfigDataParser::Source::None:
            if (why.empty()) __builtin_trap();
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        pf::Log::setEcho(false);
        pf::Log::setCapture(false);
        return true;
    }();
    (void)quiet;
    const std::string input(reinterpret_cast<const char*>(data), size);

    QuentaConfig::AdLocationMap.clear();
    int calls = 0;
    ConfigDataParser parser;
    parser.setCallback([&](bool) { ++calls; });
    parser.completeHandler(input);
    if (calls != 1) __builtin_trap();
    for (const auto& [name, record] : QuentaConfig::AdLocationMap) {
        if (name != record.location) __builtin_trap();
    }

    checkAddress(input);
    return 0;
}
