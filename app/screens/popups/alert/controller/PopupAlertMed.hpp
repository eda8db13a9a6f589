// Builds the alert when it enters and closes it (the top popup) when it is tapped.
#pragma once

#include "platform/mvc/Mediator.hpp"

class PopupAlertMed : public pf::Mediator {
public:
    void onRegister() override;
};
