// Turns a screen change request into a change of the screen model.
#pragma once

#include "platform/mvc/Command.hpp"

class ScreenChangeCMD : public pf::Command {
public:
    void execute() override;
};
