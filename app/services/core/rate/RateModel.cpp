/*
 * Drives one rate-prompt component through its setup, launch counting and asking. init builds and
 * configures the component, and the other operations do nothing until it has run. AppLaunch then
 * decides whether the component may ask by itself.
 */
#include "app/services/core/rate/RateModel.hpp"

#include "app/services/core/PlatformList.hpp"
#include "app/services/core/QuentaConfig.hpp"
#include "platform/device/Log.hpp"

RateModel& RateModel::instance() {
    static RateModel model;
    return model;
}

// The platform name is tested first, so the component is queried only on Android or iOS. A failure
// of either test logs the same line.
bool RateModel::supported() const {
    const bool mobile = QuentaConfig::platform == PlatformList::ANDROID ||
                        QuentaConfig::platform == PlatformList::IOS;
    if (mobile && pf::RatePrompt::isSupported()) return true;
    pf::log("RateModel: the rate prompt is not supported on this platform (not Android or iOS)");
    return false;
}

void RateModel::init() {
    if (!supported()) return;
    const bool android = QuentaConfig::platform == PlatformList::ANDROID;
    pf::RatePromptSetup setup;
    setup.appId = android ? QuentaConfig::APP_ID_ANDROID : QuentaConfig::APP_ID_IOS;
    setup.title = QuentaConfig::RATE_TITLE;
    setup.message = QuentaConfig::RATE_MESSAGE;
    setup.rateButton = RATE_BUTTON;
    setup.laterButton = LATER_BUTTON;
    setup.neverButton = NEVER_BUTTON;
    setup.daysUntilPrompt = THRESHOLDS[0];
    setup.launchesUntilPrompt = THRESHOLDS[1];
    setup.eventsUntilPrompt = THRESHOLDS[2];
    setup.daysBeforeReminding = THRESHOLDS[3];
    setup.appVersion =
        android ? QuentaConfig::GAME_VERSION_ANDROID : QuentaConfig::GAME_VERSION_IOS;

    // The old listeners go before the old component is released, because one of them holds a raw
    // pointer to it.
    _subscriptions.clear();
    _prompt = std::make_shared<pf::RatePrompt>();
    _prompt->setup(setup);
    // Keeps the launch that AppLaunch counts first from prompting before the conditions have been
    // checked.
    _prompt->setAutoPrompt(false);
    pf::RatePrompt* prompt = _prompt.get();
    _subscriptions.push_back(
        _prompt->addEventListener(pf::RatePrompt::RATE_CHOSEN, [](pf::Event&) {}));
    // The captured pointer does not own the component. It stays valid because init and
    // resetForTests both clear the subscriptions first.
    _subscriptions.push_back(_prompt->addEventListener(
        pf::RatePrompt::LATER_CHOSEN, [prompt](pf::Event&) { prompt->resetConditions(); }));
    _subscriptions.push_back(
        _prompt->addEventListener(pf::RatePrompt::STORE_UNREACHABLE, [](pf::Event&) {}));
}

void RateModel::AppLaunch() {
    if (!supported() || !_prompt) return;
    _prompt->appLaunched();
    // Checked after the launch is counted, so the current launch can be the one that meets the
    // conditions.
    if (!_prompt->ratedCurrentVersion() && _prompt->conditionsMet()) {
        // The order matters: conditions are reset, prompting is enabled, and only then are
        // launches recorded. Two calls match the launch threshold of 2 in THRESHOLDS.
        _prompt->resetConditions();
        _prompt->setAutoPrompt(true);
        _prompt->appLaunched();
        _prompt->appLaunched();
    }
}

void RateModel::incrementEventCounter() {
    if (!supported() || !_prompt) return;
    _prompt->userDidSignificantEvent();
}

// Asks for the prompt directly; neither the conditions nor an earlier rating is checked here.
void RateModel::showRatingDialog() {
    if (!supported() || !_prompt) return;
    _prompt->showPrompt();
}

void RateModel::resetRatePrompt() {
    if (!supported() || !_prompt) return;
    _prompt->resetConditions();
}

void RateModel::resetForTests() {
    _subscriptions.clear();
    _prompt.reset();
}
