// Swaps the screens behind the circle overlay: the overlay closes on the parameters' point,
// the screens change after the parameters' time (not the time given), and the overlay opens.
#pragma once

#include <any>
#include <optional>
#include <string>

#include "app/modules/screenmanager/transitions/CircleTransitionParams.hpp"
#include "app/modules/screenmanager/transitions/TweenedScreenTransition.hpp"

class CircleScreenTransition : public TweenedScreenTransition {
public:
    // Without CircleTransitionParams in `parameters` nothing is posted to the overlay and the
    // swap comes after `time`.
    CircleScreenTransition(std::shared_ptr<ScreenBase> oldScreen,
                           std::shared_ptr<ScreenBase> newScreen, double time,
                           Completion onComplete, const std::any& parameters);
    void begin() override;

private:
    void post(const std::string& type) const;
    void swap();

    std::optional<CircleTransitionParams> _params;
};
