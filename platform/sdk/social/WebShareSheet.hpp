// The browser's share sheet (the Web Share API), as the page offers it: the picture file with
// the text and link where files can be shared, the text and link alone where only they can,
// and where there is no share at all the picture downloaded and the link copied, with a short
// message. A cancelled share is a cancel. Only the browser build has it.
#pragma once

#include <functional>

#include "platform/sdk/social/SocialSdk.hpp"

namespace pf {

class WebShareSheet {
public:
    static bool available();
    // `done` runs on the main thread once the page's share has ended.
    static void show(const SocialSdk::ShareSheet& sheet, std::function<void(ShareOutcome)> done);
};

}  // namespace pf
