/*
 * Shows AdMob banners and interstitials and reports when a request is over. start initialises the
 * SDK, subscribes to its events and schedules the first interstitial load. showInterstitial either
 * presents a loaded advert, in which case the dismissed event ends the request, or asks for a new
 * one and ends the request at once. All timed loads share _loadTimer, so at most one is waiting.
 */
#include "app/services/ad/GoogleAdModel.hpp"

#include "app/services/core/PlatformList.hpp"
#include "app/services/core/QuentaConfig.hpp"
#include "app/services/core/ad/AdsModelEvent.hpp"
#include "platform/device/Log.hpp"
#include "platform/display/DisplayEngine.hpp"
#include "platform/sdk/ads/AdSdkEvent.hpp"

using VAlign = pf::AdMobSdk::VAlign;
using HAlign = pf::AdMobSdk::HAlign;

GoogleAdModel::GoogleAdModel(std::shared_ptr<pf::AdMobSdk> sdk) : _sdk(std::move(sdk)) {
    // The keys are the position words looked up from the location records in showBanner.
    _posDic = {{"top", VAlign::Top}, {"bottom", VAlign::Bottom}, {"center", VAlign::Center}};
}

void GoogleAdModel::start() {
    // Without support nothing is subscribed or scheduled, and isInitialized stays false.
    if (!_sdk->isSupported()) {
        pf::log("AdMob is not supported on this platform.");
        return;
    }
    const bool android = QuentaConfig::platform == PlatformList::ANDROID;
    _sdk->init(android ? QuentaConfig::ADMOB_ANDROID_BANNER_ID : QuentaConfig::ADMOB_IOS_BANNER_ID);
    pf::log("AdMob v4.7.0 Initialized!");

    _subscriptions.push_back(
        _sdk->addEventListener(pf::AdMobSdk::FAILED_TO_RECEIVE_AD, [](pf::Event& e) {
            const auto* event = e.as<pf::AdSdkEvent>();
            pf::log("ERROR receiving ad, reason: '" + (event ? event->detail() : std::string()) +
                    "'");
        }));
    // Drops a load still waiting on the timer; one already passed to the SDK is not affected.
    _subscriptions.push_back(_sdk->addEventListener(
        pf::AdMobSdk::RECEIVED_AD, [this](pf::Event&) { cancelScheduledLoads(); }));
    _subscriptions.push_back(_sdk->addEventListener(
        pf::AdMobSdk::SCREEN_PRESENTED, [](pf::Event&) { pf::log("Screen Presented."); }));
    // This is what ends a request whose interstitial was presented, because showInterstitial sends
    // nothing on that path.
    _subscriptions.push_back(_sdk->addEventListener(pf::AdMobSdk::SCREEN_DISMISSED, [](pf::Event&) {
        pf::log("Screen Dismissed.");
        AdsModelEvent::send(AdsModelEvent::REQUEST_DONE);
    }));
    _subscriptions.push_back(_sdk->addEventListener(
        pf::AdMobSdk::LEAVE_APPLICATION, [](pf::Event&) { pf::log("Leave Application."); }));

    scheduleLoad(3);
    _isInited = true;
}

void GoogleAdModel::loadInterstitial() {
    const bool android = QuentaConfig::platform == PlatformList::ANDROID;
    _sdk->loadInterstitial(android ? QuentaConfig::ADMOB_ANDROID_INTERSTITIAL_ID
                                   : QuentaConfig::ADMOB_IOS_INTERSTITIAL_ID,
                           false);
}

void GoogleAdModel::scheduleLoad(double seconds) {
    // The reset comes before the engine check, so with no current engine the old load is dropped
    // and no new one is set. Handing the timer's owner to the juggler is what lets a later reset
    // cancel the call.
    _loadTimer.reset();
    pf::DisplayEngine* engine = pf::DisplayEngine::current();
    if (!engine) return;
    engine->juggler().delayedCall(_loadTimer.owner(), seconds, [this] { loadInterstitial(); });
}

void GoogleAdModel::showInterstitial(const std::string&, bool) {
    cancelScheduledLoads();
    // Both answers must be true. If the advert is ready but the SDK declines to show it, control
    // falls through to a fresh load and an immediate REQUEST_DONE, as when none was ready.
    if (_sdk->isInterstitialReady() && _sdk->showInterstitial()) {
        scheduleLoad(10);
        return;
    }
    loadInterstitial();
    AdsModelEvent::send(AdsModelEvent::REQUEST_DONE);
}

void GoogleAdModel::showBanner(const std::string& location, bool) {
    // While a banner is active, a call for another location does not move it; destroyBanner has to
    // come first.
    if (!_bannerActive) {
        _bannerActive = true;
        VAlign place = VAlign::Bottom;  // a position other than the three: at the bottom
        auto record = QuentaConfig::AdLocationMap.find(location);
        if (record != QuentaConfig::AdLocationMap.end()) {
            // Looked up with find, so an unknown word adds no entry to the map. A record saying
            // "top" gives Top, while a location without a record keeps Bottom.
            auto it = _posDic.find(record->second.position);
            if (it != _posDic.end()) place = it->second;
        }
        _sdk->showSmartBanner(HAlign::Left, place);
    }
    // A banner never holds the app.
    AdsModelEvent::send(AdsModelEvent::REQUEST_DONE);
}

void GoogleAdModel::showVideo(const std::string&, bool) {
    AdsModelEvent::send(AdsModelEvent::REQUEST_DONE);
}

void GoogleAdModel::cacheAd(const std::string&) {
    loadInterstitial();
}

void GoogleAdModel::destroyBanner() {
    _bannerActive = false;
    _sdk->destroyBanner();  // no banner: nothing to remove
}

void GoogleAdModel::ToggleVisible(bool visible) {
    // A refused hide is only logged. A refused show also asks for a banner, at the bottom whatever
    // the location's own position is.
    if (_sdk->setBannerVisible(visible)) return;
    pf::log("cant change visibility - do you have an ad loaded?");
    if (visible) _sdk->showSmartBanner(HAlign::Left, VAlign::Bottom);
}
