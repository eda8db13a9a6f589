// What a circle screen change needs: how to post on the context's bus, the centre of the
// circle on the canvas and the delay until the screens are swapped behind the overlay.
#pragma once

#include <functional>

#include "platform/events/Event.hpp"

struct CircleTransitionParams {
    // Must keep working after the screen whose mediator made it has left.
    std::function<void(pf::Event&)> dispatch;
    double x = 0;
    double y = 0;
    double time = 0.5;
};
