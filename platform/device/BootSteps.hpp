// The app's start as a chain of steps. On the desktop a step runs at once, where it is asked
// for; in a browser each step runs in a turn of the loop of its own, in the same order, so that
// the page answers between them instead of freezing for the whole start.
#pragma once

#include <functional>

namespace pf {

class BootSteps {
public:
    // Runs `step` next. Ask for it last in the code that asks, as a tail call: in a browser
    // what follows the call runs first. Steps asked for by a running step run before the ones
    // that were waiting, so the order is the desktop's. Main thread.
    static void next(std::function<void()> step);
    // Runs the first waiting step; false when none was waiting (always on the desktop).
    static bool runOne();
    static bool pending();
};

}  // namespace pf
