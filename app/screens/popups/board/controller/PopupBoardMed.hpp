// Builds the board popup when it enters, and closes it on its close event.
#pragma once

#include "platform/mvc/Mediator.hpp"

class PopupBoardMed : public pf::Mediator {
public:
    void onRegister() override;
};
