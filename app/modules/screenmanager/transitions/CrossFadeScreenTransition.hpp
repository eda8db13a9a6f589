// Fades the old screen out and the new one in together, over the whole time.
#pragma once

#include "app/modules/screenmanager/transitions/TweenedScreenTransition.hpp"

class CrossFadeScreenTransition : public TweenedScreenTransition {
public:
    using TweenedScreenTransition::TweenedScreenTransition;
    void begin() override;
};
