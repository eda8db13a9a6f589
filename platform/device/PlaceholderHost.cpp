/*
 * Cuts a URL down to its bare lower-case host by text alone, with no lookup, then compares that
 * with a short list of reserved names.
 */
#include "platform/device/PlaceholderHost.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace pf {

bool PlaceholderHost::in(const std::string& url) {
    const auto scheme = url.find("://");
    std::string_view rest(url);
    if (scheme != std::string::npos) rest.remove_prefix(scheme + 3);
    // The cut at the path comes before the searches for '@' and ':', which may also occur in a
    // path or query.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // user:password@ and :port are not part of the host.
    if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    // A bracketed IPv6 address has colons of its own, so it stays whole.
    if (!rest.empty() && rest.front() != '[') rest = rest.substr(0, rest.find(':'));
    std::string host(rest);
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!host.empty() && host.back() == '.') host.pop_back();
    static constexpr std::array<std::string_view, 5> kReserved = {
        "example", "example.com", "example.net", "example.org", "invalid"};
    for (std::string_view name : kReserved) {
        if (host == name) return true;
        if (host.size() > name.size() && host.ends_with(name) &&
            host[host.size() - name.size() - 1] == '.')
            return true;
    }
    return false;
}

}  // namespace pf
