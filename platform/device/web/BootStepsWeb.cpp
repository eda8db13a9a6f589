// In a browser the steps wait in a list that the loop takes one a turn from (DeviceWeb).
#include <deque>
#include <utility>
#include <vector>

#include "platform/device/BootSteps.hpp"

namespace pf {
namespace {

std::deque<std::function<void()>>& waiting() {
    static auto* all = new std::deque<std::function<void()>>;
    return *all;
}

// The steps asked for by the step that runs, put in front of the waiting ones once it is done.
std::vector<std::function<void()>>* g_asked = nullptr;

}  // namespace

void BootSteps::next(std::function<void()> step) {
    if (!step) return;
    if (g_asked) {
        g_asked->push_back(std::move(step));
    } else {
        waiting().push_back(std::move(step));
    }
}

bool BootSteps::runOne() {
    auto& all = waiting();
    if (all.empty()) return false;
    auto step = std::move(all.front());
    all.pop_front();
    std::vector<std::function<void()>> asked;
    g_asked = &asked;
    step();
    g_asked = nullptr;
    all.insert(all.begin(), std::make_move_iterator(asked.begin()),
               std::make_move_iterator(asked.end()));
    return true;
}

bool BootSteps::pending() {
    return !waiting().empty();
}

}  // namespace pf
