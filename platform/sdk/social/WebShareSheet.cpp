#include "platform/sdk/social/WebShareSheet.hpp"

#include "platform/device/MainThreadQueue.hpp"

namespace pf {

// Outside the browser there is no share sheet.
bool WebShareSheet::available() {
    return false;
}

void WebShareSheet::show(const SocialSdk::ShareSheet&, std::function<void(ShareOutcome)> done) {
    MainThreadQueue::instance().post([done = std::move(done)] {
        if (done) done(ShareOutcome::Failed);
    });
}

}  // namespace pf
