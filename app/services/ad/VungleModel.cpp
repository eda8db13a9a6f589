/*
 * Plays plain and incentivised videos and passes their outcome to the static callbacks and to
 * REQUEST_DONE. start remembers the SDK object, initialises it and subscribes to its events. Both
 * video methods go through readyToDisplay, which ends the request itself when nothing can play;
 * otherwise the finished event ends it. The static queries work on the remembered object, so they
 * need no adapter instance.
 */
#include "app/services/ad/VungleModel.hpp"

#include <sstream>

#include "app/services/core/PlatformList.hpp"
#include "app/services/core/QuentaConfig.hpp"
#include "app/services/core/ad/AdsModelEvent.hpp"
#include "platform/device/Log.hpp"
#include "platform/sdk/ads/AdSdkEvent.hpp"

namespace {

// A number as the network reports it: 8, 9.5.
std::string number(double value) {
    std::ostringstream out;
    // The default of 6 significant digits would print 1234567.5 as 1.23457e+06; with 15 it stays
    // 1234567.5. Trailing zeros are still dropped, so 8.0 prints as 8.
    out.precision(15);
    out << value;
    return out.str();
}

}  // namespace

VungleModel::VungleModel(std::shared_ptr<pf::VungleSdk> sdk) : _sdk(std::move(sdk)) {}

// Returned by reference so that start and sharedSdk can replace the stored pointer. Being local to
// the function, it is set up on first use.
std::shared_ptr<pf::VungleSdk>& VungleModel::lastSdk() {
    static std::shared_ptr<pf::VungleSdk> sdk;
    return sdk;
}

pf::VungleSdk& VungleModel::sharedSdk() {
    auto& sdk = lastSdk();
    // Covers static calls made before any adapter has started. A later start puts its own SDK
    // object in place of this one.
    if (!sdk) sdk = pf::VungleSdk::create();
    return *sdk;
}

bool VungleModel::checkSupported(pf::VungleSdk& sdk) {
    if (sdk.isSupported()) return true;
    pf::log("Vungle is not supported on this platform (not android or ios!)");
    return false;
}

void VungleModel::start() {
    // Stored before the support check, so the static calls use this object even where the network
    // does not run.
    lastSdk() = _sdk;
    if (!checkSupported(*_sdk)) return;
    pf::log("initializing Vungle...");
    _sdk->init({QuentaConfig::VUNGLE_ANDROID_KEY});
    pf::log("Vungle Initialized: v.2.3.1/s:" + _sdk->version());
    _sdk->setSoundEnabled(QuentaConfig::VUNGLE_SOUND_ENABLED);

    _subscriptions.push_back(_sdk->addEventListener(pf::VungleSdk::AD_FINISHED, [](pf::Event&) {
        // The app may assign an empty function, and calling one would throw. The close callback
        // runs before REQUEST_DONE is sent.
        if (dismissedFunction) dismissedFunction();
        pf::log("Event: AdFinished: ");
        AdsModelEvent::send(AdsModelEvent::REQUEST_DONE);
    }));
    _subscriptions.push_back(_sdk->addEventListener(
        pf::VungleSdk::AD_STARTED, [](pf::Event&) { pf::log("Event: AdStarted"); }));
    _subscriptions.push_back(_sdk->addEventListener(pf::VungleSdk::AD_VIEWED, [](pf::Event& e) {
        const auto* event = e.as<pf::AdSdkEvent>();
        // An event without details counts as 0 of 0 and earns nothing. Watching 25 of 30 gives
        // about 0.83 and earns the reward; 24 of 30 is exactly 0.8 and does not.
        const double watched = event ? event->watched() : 0, length = event ? event->length() : 0;
        pf::log("Event: AdViewed: Time: (" + number(watched) + "/" + number(length) + ")");
        // A video of no length earns nothing.
        if (length > 0 && watched / length > 0.8 && rewardFunction) rewardFunction();
    }));
    _isInited = true;
}

// On false the request has already been ended, so callers must simply return; sending REQUEST_DONE
// again would report it twice.
bool VungleModel::readyToDisplay() {
    if (!checkSupported(*_sdk)) {
        AdsModelEvent::send(AdsModelEvent::REQUEST_DONE);
        return false;
    }
    if (!_sdk->isAdAvailable()) {
        pf::log("No Ad available!");
        AdsModelEvent::send(AdsModelEvent::REQUEST_DONE);
        return false;
    }
    return true;
}

void VungleModel::showInterstitial(const std::string&, bool) {
    if (!readyToDisplay()) return;
    pf::log("Displaying interstitial ad...");
    const bool android = QuentaConfig::platform == PlatformList::ANDROID;
    _sdk->displayAd(true, android ? pf::VungleSdk::Orientation::MatchDevice
                                  : pf::VungleSdk::Orientation::MatchVideo);
    pf::log("Waiting for interstitial ad...");
}

void VungleModel::showVideo(const std::string&, bool) {
    if (!readyToDisplay()) return;
    pf::log("Display incentivized ad...");
    _sdk->displayIncentivizedAd(true, pf::VungleSdk::Orientation::MatchVideo, "iyzmqrm35");
    pf::log("Waiting for incentivized ad...");
}

void VungleModel::showBanner(const std::string&, bool) {
    // Called only for its log line; the request ends whatever it answers.
    checkSupported(*_sdk);
    AdsModelEvent::send(AdsModelEvent::REQUEST_DONE);
}

bool VungleModel::isAdAvailable() {
    pf::VungleSdk& sdk = sharedSdk();
    const bool supported = sdk.isSupported();
    pf::log(std::string("VUNGLE SUPPORTED : ") + (supported ? "true" : "false"));
    // Availability is asked only where the network is supported.
    return supported && sdk.isAdAvailable();
}

void VungleModel::setSoundEnabled(bool enabled) {
    pf::VungleSdk& sdk = sharedSdk();
    if (!checkSupported(sdk)) return;
    sdk.setSoundEnabled(enabled);
}
