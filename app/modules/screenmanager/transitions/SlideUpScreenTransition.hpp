// Slides both screens up: the new one comes in from the bottom edge.
#pragma once

#include "app/modules/screenmanager/transitions/TweenedScreenTransition.hpp"

class SlideUpScreenTransition : public TweenedScreenTransition {
public:
    using TweenedScreenTransition::TweenedScreenTransition;
    void begin() override;
};
