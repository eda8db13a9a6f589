/*
 * Runs each step inside next itself, so nothing is left waiting.
 */
#include "platform/device/BootSteps.hpp"

namespace pf {

void BootSteps::next(std::function<void()> step) {
    if (step) step();
}

bool BootSteps::runOne() {
    return false;
}

bool BootSteps::pending() {
    return false;
}

}  // namespace pf
