// Host names reserved as placeholders (example, example.com, example.net, example.org and the
// names under them, and the .example and .invalid domains): a build's default addresses have
// this form until real ones are given. No such host can answer, so asking one only costs a
// failed request.
#pragma once

#include <string>

namespace pf {

class PlaceholderHost {
public:
    // Whether the host of `url` (scheme://host[:port]/...) is such a placeholder.
    static bool in(const std::string& url);
};

}  // namespace pf
