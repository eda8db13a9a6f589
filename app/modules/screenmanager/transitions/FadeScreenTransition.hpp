// Fades the old screen out over half the time, then the new one in over the other half;
// with no old screen only the fade-in runs, so the whole takes half the time.
#pragma once

#include "app/modules/screenmanager/transitions/TweenedScreenTransition.hpp"

class FadeScreenTransition : public TweenedScreenTransition {
public:
    using TweenedScreenTransition::TweenedScreenTransition;
    void begin() override;
};
