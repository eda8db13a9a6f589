// Builds the confirmation when it enters. Either answer first closes the popup, then tells
// the caller: true for Gallery, false for Camera.
#pragma once

#include "platform/mvc/Mediator.hpp"

class PopupConfirmationMed : public pf::Mediator {
public:
    void onRegister() override;

private:
    void answer(bool yes);
};
