// Start-up command of the language module: selects the app's language before any screen is
// asked for.
#pragma once

#include "platform/mvc/Command.hpp"

class BootstrapLanguage : public pf::Command {
public:
    void execute() override;
};
