// Requests that the browser delivers on its own once the page is hidden or left (a page's
// beacon), for what must not wait for the page to come back. The page tells when it is hidden;
// the handlers then hand their payloads over. Off the web nothing is ever hidden this way and
// no beacon is taken.
#pragma once

#include <functional>
#include <string>

#include "platform/events/Subscription.hpp"

namespace pf {

class PageBeacon {
public:
    // Main thread. `handler` runs each time the page is hidden or left, while the subscription
    // lives.
    static Subscription onPageHidden(std::function<void()> handler);
    // Main thread. Hands `body` (plain text) to the browser for a POST to `url`; true only when
    // the browser took it for delivery. Always false off the web.
    static bool send(const std::string& url, const std::string& body);
    // The page is hidden or being left: runs the handlers (the web device calls this).
    static void pageHidden();
};

}  // namespace pf
