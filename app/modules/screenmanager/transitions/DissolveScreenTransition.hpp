// What the moving transitions (circle, slides) become when the user asks for less motion: the
// new screen is shown at once beneath a still of the canvas as it was, and the still fades out
// linearly, so that every frame is a blend of the two screens. The screens are swapped when
// the fade ends, at the moment the replaced kind swaps them, so what follows keeps its timing.
// While the still is shown it takes every touch, as the circle overlay does.
#pragma once

#include <memory>

#include "app/modules/screenmanager/transitions/TweenedScreenTransition.hpp"

namespace pf {
class StageStill;
}

class DissolveScreenTransition : public TweenedScreenTransition {
public:
    // `time`: the fade's length, which is also when the screens are swapped.
    using TweenedScreenTransition::TweenedScreenTransition;
    ~DissolveScreenTransition() override;
    void begin() override;

private:
    void end();

    std::shared_ptr<pf::StageStill> _still;
};
