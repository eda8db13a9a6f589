// Gives every palm test screen its mediator.
#pragma once

#include "platform/mvc/Command.hpp"

class BootstrapPalmScreen : public pf::Command {
public:
    void execute() override;
};
