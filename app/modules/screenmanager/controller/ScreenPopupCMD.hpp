// Opens a popup by name with its data record, or closes the top popup or all of them.
#pragma once

#include "platform/mvc/Command.hpp"

class ScreenPopupCMD : public pf::Command {
public:
    void execute() override;
};
