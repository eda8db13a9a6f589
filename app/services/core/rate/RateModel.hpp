// The rate model: sets up the platform's rate-prompt component with the app's identity,
// texts and thresholds, counts each launch and, when the component says the time has come,
// makes it ask. The hub calls `init` and then `AppLaunch` once per run.
//
// None of its operations waits for the hub; each first checks that the component works on
// this device (Android or iOS), and otherwise logs so and does nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/events/Subscription.hpp"
#include "platform/sdk/rate/RatePrompt.hpp"

class RateModel {
public:
    static inline const std::string RATE_BUTTON = "Rate It Now";
    static inline const std::string LATER_BUTTON = "Not now";
    static inline const std::string NEVER_BUTTON = "Don't ask again";
    // In the component's order: days until the first prompt, launches until the first prompt,
    // significant events until the first prompt, days before reminding.
    static constexpr int THRESHOLDS[4] = {2, 2, 0, 0};

    static RateModel& instance();

    // Sets the component up with automatic prompting off; "Not now" resets its conditions.
    void init();
    // Counts a launch; when the version is not rated and the conditions are met, resets them,
    // switches automatic prompting on and records two more launches, at which it may ask.
    void AppLaunch();
    void incrementEventCounter();
    void showRatingDialog();
    void resetRatePrompt();

    // The component once set up, else nullptr.
    pf::RatePrompt* prompt() const { return _prompt.get(); }

    // Tests only: back to the state at load.
    void resetForTests();

private:
    RateModel() = default;
    // Logs when the component does not work here.
    bool supported() const;

    std::shared_ptr<pf::RatePrompt> _prompt;
    std::vector<pf::Subscription> _subscriptions;
};
