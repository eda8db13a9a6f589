// Registers the permanent picture set as a context singleton.
#pragma once

#include "platform/mvc/Command.hpp"

class BootstrapResources : public pf::Command {
public:
    void execute() override;
};
