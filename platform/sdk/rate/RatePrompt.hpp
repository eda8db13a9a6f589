// Our rate-prompt component. It counts launches and significant events of the current app
// version, decides from four thresholds whether the time has come to ask, and asks with a
// dialog of three buttons above the app: rate (opens the app's store page), later, never.
//
// Thresholds, in this order: days until the first prompt, launches until the first prompt,
// significant events until the first prompt, days before reminding after "later". The
// conditions are met when the user has neither rated this version nor declined, enough days
// have passed since the first use (or, after "later", since that choice), and the launches and
// events have reached their thresholds. Resetting the conditions starts the launch and event
// counts again; the dates stay. A new app version starts its counts afresh; a "never" holds
// for every version.
//
// The counts, the rated version and the never choice live in the user data folder, rewritten
// atomically after every change: a crash mid-write loses at most the last change. A file that
// is corrupt or unreadable is replaced by a fresh one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/events/EventDispatcher.hpp"
#include "platform/sdk/rate/RateCounts.hpp"

namespace pf {

class Animatable;
class Sprite;

struct RatePromptSetup {
    std::string appId;  // for the store page
    std::string title;
    std::string message;
    std::string rateButton;
    std::string laterButton;
    std::string neverButton;
    double daysUntilPrompt = 0;
    int launchesUntilPrompt = 0;
    int eventsUntilPrompt = 0;
    double daysBeforeReminding = 0;
    std::string appVersion = "1.0.0";
};

class RatePrompt : public EventDispatcher {
public:
    static inline const std::string RATE_CHOSEN = "RatePrompt_RateChosen";
    static inline const std::string LATER_CHOSEN = "RatePrompt_LaterChosen";
    static inline const std::string NEVER_CHOSEN = "RatePrompt_NeverChosen";
    static inline const std::string STORE_UNREACHABLE = "RatePrompt_StoreUnreachable";

    static inline const std::string FILE_NAME = "rate-prompt.json";
    static inline const std::string STORE_PAGE_URL =
        "https://play.google.com/store/apps/details?id=";

    // Names of the dialog's parts, for the driver's taps and dumps.
    static inline const std::string DIALOG_NAME = "ratePrompt";
    static inline const std::string RATE_NAME = "ratePromptRate";
    static inline const std::string LATER_NAME = "ratePromptLater";
    static inline const std::string NEVER_NAME = "ratePromptNever";

    enum class Choice { Rate, Later, Never };

    // What the component keeps between runs.
    using State = RateCounts;

    // Whether the component works on this device (the desktop: yes; tests may say no).
    static bool isSupported();
    static void setSupported(bool supported);
    // Seconds since the epoch, for tests; nullptr restores the system clock.
    static void setClock(std::function<std::int64_t()> now);

    RatePrompt();
    ~RatePrompt() override;

    // Takes the identity, texts and thresholds and reads the kept state.
    void setup(const RatePromptSetup& setup);
    bool isSetUp() const { return _setUp; }

    // With automatic prompting on, a recorded launch or event asks when the conditions are met.
    void setAutoPrompt(bool on) { _autoPrompt = on; }
    bool autoPrompt() const { return _autoPrompt; }
    void appLaunched();
    void userDidSignificantEvent();
    bool ratedCurrentVersion() const;
    bool conditionsMet() const;
    void resetConditions();

    // Shows the dialog now (once: a dialog already up stays).
    void showPrompt();
    bool isShowing() const { return _showing; }
    int promptsShown() const { return _promptsShown; }
    // What the dialog's buttons do.
    void choose(Choice choice);

    const State& state() const { return _state; }

private:
    std::int64_t now() const;
    void load();
    void save();
    void draw();
    void hide();

    RatePromptSetup _setup;
    State _state;
    bool _setUp = false;
    bool _autoPrompt = false;
    bool _showing = false;
    int _promptsShown = 0;
    std::shared_ptr<Sprite> _view;
    // Keeps the dialog the stage's topmost child while it is up.
    std::shared_ptr<Animatable> _keeper;
};

}  // namespace pf
