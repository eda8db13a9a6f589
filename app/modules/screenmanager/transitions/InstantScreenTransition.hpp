// Swaps at once: the old screen exits, the new one enters and the transition completes, all
// inside its start.
#pragma once

#include "app/modules/screenmanager/transitions/ScreenTransitionKind.hpp"

class InstantScreenTransition : public ScreenTransitionKind {
public:
    using ScreenTransitionKind::ScreenTransitionKind;
    void begin() override {
        exitOld();
        enterNew();
        complete();
    }
};
