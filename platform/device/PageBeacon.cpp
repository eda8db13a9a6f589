#include "platform/device/PageBeacon.hpp"

#include <map>
#include <utility>
#include <vector>

namespace pf {
namespace {

// Never destroyed: subscribers held by other statics may leave after this file's statics went.
std::map<int, std::function<void()>>& handlers() {
    static auto* all = new std::map<int, std::function<void()>>;
    return *all;
}

}  // namespace

Subscription PageBeacon::onPageHidden(std::function<void()> handler) {
    static int next = 0;
    const int id = ++next;
    handlers()[id] = std::move(handler);
    return Subscription([id] { handlers().erase(id); });
}

void PageBeacon::pageHidden() {
    // A handler may unsubscribe (or subscribe) while they run.
    std::vector<int> ids;
    for (const auto& [id, handler] : handlers()) ids.push_back(id);
    for (int id : ids) {
        auto it = handlers().find(id);
        if (it != handlers().end()) {
            auto handler = it->second;
            handler();
        }
    }
}

#ifndef __EMSCRIPTEN__
bool PageBeacon::send(const std::string&, const std::string&) {
    return false;
}
#endif

}  // namespace pf
