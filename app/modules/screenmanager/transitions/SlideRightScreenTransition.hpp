// Slides both screens to the right: the new one comes in from the left edge.
#pragma once

#include "app/modules/screenmanager/transitions/TweenedScreenTransition.hpp"

class SlideRightScreenTransition : public TweenedScreenTransition {
public:
    using TweenedScreenTransition::TweenedScreenTransition;
    void begin() override;
};
