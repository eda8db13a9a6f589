// Registers the screen model and the screen and popup request commands.
#pragma once

#include "platform/mvc/Command.hpp"

class BootstrapScreenManager : public pf::Command {
public:
    void execute() override;
};
