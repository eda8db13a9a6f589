/*
 * Turns a transition name into a transition object that has not begun yet. A request first passes
 * the reduced-motion check, which may replace a circle or slide with a dissolve. Otherwise the
 * name is matched directly, the circle apart from the rest because it alone takes the parameters.
 * A name that matches nothing gives null, so the starter must test the result before beginning it.
 */
#include "app/modules/screenmanager/transitions/ScreenTransitionKinds.hpp"

#include "app/modules/screenmanager/transitions/CircleScreenTransition.hpp"
#include "app/modules/screenmanager/transitions/CrossFadeScreenTransition.hpp"
#include "app/modules/screenmanager/transitions/DissolveScreenTransition.hpp"
#include "app/modules/screenmanager/transitions/FadeScreenTransition.hpp"
#include "app/modules/screenmanager/transitions/InstantScreenTransition.hpp"
#include "app/modules/screenmanager/transitions/ScreenTransition.hpp"
#include "app/modules/screenmanager/transitions/SlideDownScreenTransition.hpp"
#include "app/modules/screenmanager/transitions/SlideLeftScreenTransition.hpp"
#include "app/modules/screenmanager/transitions/SlideRightScreenTransition.hpp"
#include "app/modules/screenmanager/transitions/SlideUpScreenTransition.hpp"
#include "platform/device/MotionPreference.hpp"

namespace {
// Gives the kinds that share the four-argument constructor one function signature, so that plain
// pointers to these functions can sit in one table.
template <class Kind>
std::shared_ptr<ScreenTransitionKind> make(std::shared_ptr<ScreenBase> oldScreen,
                                           std::shared_ptr<ScreenBase> newScreen, double time,
                                           ScreenTransitionKind::Completion onComplete) {
    return std::make_shared<Kind>(std::move(oldScreen), std::move(newScreen), time,
                                  std::move(onComplete));
}

// The kind that the name selects, as it moves.
std::shared_ptr<ScreenTransitionKind> createMovingKind(const std::string& type,
                                                       std::shared_ptr<ScreenBase> oldScreen,
                                                       std::shared_ptr<ScreenBase> newScreen,
                                                       double time,
                                                       ScreenTransitionKind::Completion onComplete,
                                                       const std::any& parameters) {
    using Maker = std::shared_ptr<ScreenTransitionKind> (*)(std::shared_ptr<ScreenBase>,
                                                            std::shared_ptr<ScreenBase>, double,
                                                            ScreenTransitionKind::Completion);
    // Kept out of the table because its constructor takes a fifth argument, the parameters, for
    // which the Maker signature has no place.
    if (type == ScreenTransition::CIRCLE) {
        return std::make_shared<CircleScreenTransition>(std::move(oldScreen), std::move(newScreen),
                                                        time, std::move(onComplete), parameters);
    }
    // Filled on the first call that gets here and reused afterwards. It holds the addresses of the
    // names, not copies, so the comparison below must dereference them. A new kind with the common
    // constructor needs a row here, and also a place in the moving test below if it should
    // dissolve under reduced motion.
    static const std::pair<const std::string*, Maker> kinds[] = {
        {&ScreenTransition::INSTANT, &make<InstantScreenTransition>},
        {&ScreenTransition::FADE, &make<FadeScreenTransition>},
        {&ScreenTransition::CROSS_FADE, &make<CrossFadeScreenTransition>},
        {&ScreenTransition::SLIDE_RIGHT, &make<SlideRightScreenTransition>},
        {&ScreenTransition::SLIDE_LEFT, &make<SlideLeftScreenTransition>},
        {&ScreenTransition::SLIDE_UP, &make<SlideUpScreenTransition>},
        {&ScreenTransition::SLIDE_DOWN, &make<SlideDownScreenTransition>},
    };
    // The arguments are moved only in the matching row, which returns at once, so no later row
    // sees emptied pointers.
    for (const auto& [name, maker] : kinds) {
        if (type == *name)
            return maker(std::move(oldScreen), std::move(newScreen), time, std::move(onComplete));
    }
    // Here the completion is destroyed without being called.
    return nullptr;
}
}  // namespace

// Which kind starts: with less motion asked for, the moving kinds dissolve instead, over the
// time after which they would have swapped the screens.
std::shared_ptr<ScreenTransitionKind> createTransitionKind(
    const std::string& type, std::shared_ptr<ScreenBase> oldScreen,
    std::shared_ptr<ScreenBase> newScreen, double time, ScreenTransitionKind::Completion onComplete,
    const std::any& parameters) {
    // The fades and the instant change are not counted as moving, so they run unchanged under
    // reduced motion.
    const bool moving = type == ScreenTransition::CIRCLE || type == ScreenTransition::SLIDE_RIGHT ||
                        type == ScreenTransition::SLIDE_LEFT ||
                        type == ScreenTransition::SLIDE_UP || type == ScreenTransition::SLIDE_DOWN;
    if (moving && pf::MotionPreference::reducedMotion()) {
        const auto* circle = std::any_cast<CircleTransitionParams>(&parameters);
        // A circle swaps after its parameters' own delay, so the dissolve must take that one. A
        // circle asked for with time 1 and parameters holding 0.5 dissolves over 0.5; without
        // parameters it takes 1. A slide with time 1 takes 1 even if circle parameters came with
        // it.
        const double swapAfter = type == ScreenTransition::CIRCLE && circle ? circle->time : time;
        return std::make_shared<DissolveScreenTransition>(
            std::move(oldScreen), std::move(newScreen), swapAfter, std::move(onComplete));
    }
    return createMovingKind(type, std::move(oldScreen), std::move(newScreen), time,
                            std::move(onComplete), parameters);
}
