// Builds the overlay once the permanent pictures are in, and drives it from the circle
// events on the context's bus.
#pragma once

#include "platform/mvc/Mediator.hpp"

class CircleTransitionMed : public pf::Mediator {
public:
    void onRegister() override;

private:
    void initialize();
};
