// Gives every circle transition overlay its mediator.
#pragma once

#include "platform/mvc/Command.hpp"

class BootstrapCircleTransition : public pf::Command {
public:
    void execute() override;
};
