// Whether the user asks for less motion: the browser's prefers-reduced-motion, the desktop's
// animation setting, or the start of the app itself (the desktop's --reduced-motion). The app
// calms its animations while it holds, and hears when it changes.
#pragma once

#include <functional>

#include "platform/events/Subscription.hpp"

namespace pf {

class MotionPreference {
public:
    static bool reducedMotion();
    // `listener` runs on the main thread each time reducedMotion() changes its value.
    [[nodiscard]] static Subscription onChange(std::function<void()> listener);
    // Less motion whatever the system says.
    static void request(bool reduced);
    // Whether the system's setting counts (it does unless told otherwise). Headless runs leave
    // it out, so that they do not depend on the machine they run on.
    static void followSystem(bool follow);

    // Reads the system's setting again, where the target cannot hear it change (the desktop
    // does so when the app returns to the foreground).
    static void refresh();

    // For the target's source: the system's setting now has this value.
    static void systemChanged(bool reduced);

private:
    // The target's source: reads the system's setting and starts following its changes where
    // the target can hear them, calling systemChanged.
    static bool readSystem();
    static void notifyIfChanged(bool before);
};

}  // namespace pf
