// Gives every alert popup its mediator.
#pragma once

#include "platform/mvc/Command.hpp"

class BootstrapAlertPopup : public pf::Command {
public:
    void execute() override;
};
