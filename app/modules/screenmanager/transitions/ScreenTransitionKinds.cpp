#include "app/modules/screenmanager/transitions/ScreenTransitionKinds.hpp"

#include "app/modules/screenmanager/transitions/CircleScreenTransition.hpp"
#include "app/modules/screenmanager/transitions/CrossFadeScreenTransition.hpp"
#include "app/modules/screenmanager/transitions/FadeScreenTransition.hpp"
#include "app/modules/screenmanager/transitions/InstantScreenTransition.hpp"
#include "app/modules/screenmanager/transitions/ScreenTransition.hpp"
#include "app/modules/screenmanager/transitions/SlideDownScreenTransition.hpp"
#include "app/modules/screenmanager/transitions/SlideLeftScreenTransition.hpp"
#include "app/modules/screenmanager/transitions/SlideRightScreenTransition.hpp"
#include "app/modules/screenmanager/transitions/SlideUpScreenTransition.hpp"

namespace {
template <class Kind>
std::shared_ptr<ScreenTransitionKind> make(std::shared_ptr<ScreenBase> oldScreen,
                                           std::shared_ptr<ScreenBase> newScreen, double time,
                                           ScreenTransitionKind::Completion onComplete) {
    return std::make_shared<Kind>(std::move(oldScreen), std::move(newScreen), time,
                                  std::move(onComplete));
}
}  // namespace

std::shared_ptr<ScreenTransitionKind> createTransitionKind(
    const std::string& type, std::shared_ptr<ScreenBase> oldScreen,
    std::shared_ptr<ScreenBase> newScreen, double time, ScreenTransitionKind::Completion onComplete,
    const std::any& parameters) {
    using Maker = std::shared_ptr<ScreenTransitionKind> (*)(std::shared_ptr<ScreenBase>,
                                                            std::shared_ptr<ScreenBase>, double,
                                                            ScreenTransitionKind::Completion);
    if (type == ScreenTransition::CIRCLE) {
        return std::make_shared<CircleScreenTransition>(std::move(oldScreen), std::move(newScreen),
                                                        time, std::move(onComplete), parameters);
    }
    static const std::pair<const std::string*, Maker> kinds[] = {
        {&ScreenTransition::INSTANT, &make<InstantScreenTransition>},
        {&ScreenTransition::FADE, &make<FadeScreenTransition>},
        {&ScreenTransition::CROSS_FADE, &make<CrossFadeScreenTransition>},
        {&ScreenTransition::SLIDE_RIGHT, &make<SlideRightScreenTransition>},
        {&ScreenTransition::SLIDE_LEFT, &make<SlideLeftScreenTransition>},
        {&ScreenTransition::SLIDE_UP, &make<SlideUpScreenTransition>},
        {&ScreenTransition::SLIDE_DOWN, &make<SlideDownScreenTransition>},
    };
    for (const auto& [name, maker] : kinds) {
        if (type == *name)
            return maker(std::move(oldScreen), std::move(newScreen), time, std::move(onComplete));
    }
    return nullptr;
}
