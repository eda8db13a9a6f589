// Gives every main menu its mediator.
#pragma once

#include "platform/mvc/Command.hpp"

class BootstrapMainMenu : public pf::Command {
public:
    void execute() override;
};
