// Once the pictures are in, opens the name test that a launch link asked for; its mediator
// fills in the link's names.
#pragma once

#include "platform/mvc/Command.hpp"

class OpenNamesLinkCMD : public pf::Command {
public:
    void execute() override;
};
