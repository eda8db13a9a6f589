// Gives every confirmation popup its mediator.
#pragma once

#include "platform/mvc/Command.hpp"

class BootstrapConfirmationPopup : public pf::Command {
public:
    void execute() override;
};
