// Gives every board popup its mediator.
#pragma once

#include "platform/mvc/Command.hpp"

class BootstrapBoardPopup : public pf::Command {
public:
    void execute() override;
};
