// Slides both screens down: the new one comes in from the top edge.
#pragma once

#include "app/modules/screenmanager/transitions/TweenedScreenTransition.hpp"

class SlideDownScreenTransition : public TweenedScreenTransition {
public:
    using TweenedScreenTransition::TweenedScreenTransition;
    void begin() override;
};
