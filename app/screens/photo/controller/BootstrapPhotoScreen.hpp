// Gives every photo test screen its mediator.
#pragma once

#include "platform/mvc/Command.hpp"

class BootstrapPhotoScreen : public pf::Command {
public:
    void execute() override;
};
