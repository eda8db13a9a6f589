// The browser's prefers-reduced-motion, followed as it changes (the system's setting changes,
// or a test emulates it).
#include <emscripten.h>

#include "platform/device/MotionPreference.hpp"

namespace {

// Whether the browser asks for less motion now; listens for its changes from the first call.
// clang-format off
EM_JS(int, cupidoreReducedMotion, (), {
    if (typeof matchMedia !== "function") return 0;
    var query = matchMedia("(prefers-reduced-motion: reduce)");
    if (!Module["cupidoreMotionQuery"]) {
        Module["cupidoreMotionQuery"] = query;
        var changed = function(e) { Module["_pf_web_reduced_motion"](e.matches ? 1 : 0); };
        if (query.addEventListener) {
            query.addEventListener("change", changed);
        } else if (query.addListener) {
            query.addListener(changed);
        }
    }
    return query.matches ? 1 : 0;
});
// clang-format on

}  // namespace

namespace pf {

bool MotionPreference::readSystem() {
    return cupidoreReducedMotion() != 0;
}

}  // namespace pf

// Called by the page when the browser's preference changes.
extern "C" EMSCRIPTEN_KEEPALIVE void pf_web_reduced_motion(int reduced) {
    pf::MotionPreference::systemChanged(reduced != 0);
}
