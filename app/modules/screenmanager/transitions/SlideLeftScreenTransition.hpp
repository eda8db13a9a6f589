// Slides both screens to the left: the new one comes in from the right edge.
#pragma once

#include "app/modules/screenmanager/transitions/TweenedScreenTransition.hpp"

class SlideLeftScreenTransition : public TweenedScreenTransition {
public:
    using TweenedScreenTransition::TweenedScreenTransition;
    void begin() override;
};
