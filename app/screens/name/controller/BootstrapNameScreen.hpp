// Gives every name test screen its mediator.
#pragma once

#include "platform/mvc/Command.hpp"

class BootstrapNameScreen : public pf::Command {
public:
    void execute() override;
};
