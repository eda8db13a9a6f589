// The page's beacon: navigator.sendBeacon, which the browser delivers even as the page goes.
#include <emscripten.h>

#include "platform/device/PageBeacon.hpp"
#include "platform/device/PlaceholderHost.hpp"

namespace pf {

bool PageBeacon::send(const std::string& url, const std::string& body) {
    // A placeholder address can take nothing: the payload stays with its sender.
    if (PlaceholderHost::in(url)) return false;
    return EM_ASM_INT(
               {
                   try {
                       return navigator.sendBeacon &&
                                      navigator.sendBeacon(UTF8ToString($0), UTF8ToString($1))
                                  ? 1
                                  : 0;
                   } catch (e) {
                       return 0;
                   }
               },
               url.c_str(), body.c_str()) != 0;
}

}  // namespace pf
