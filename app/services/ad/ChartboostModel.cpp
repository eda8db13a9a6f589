/*
 * Shows interstitials and the more-apps page through the network's SDK and turns its events into
 * REQUEST_DONE. Until start has run, a show request is answered at once and caching or more-apps
 * calls are ignored. A location asked for waits in _showing until a failed or dismissed event
 * names it, and that event ends the request. The more-apps page waits in a similar way on the
 * clicked flag, which the cached event clears.
 */
#include "app/services/ad/ChartboostModel.hpp"

#include "app/services/core/PlatformList.hpp"
#include "app/services/core/QuentaConfig.hpp"
#include "app/services/core/ad/AdsModelEvent.hpp"
#include "platform/device/Log.hpp"
#include "platform/sdk/ads/AdSdkEvent.hpp"

ChartboostModel::ChartboostModel(std::shared_ptr<pf::ChartboostSdk> sdk) : _sdk(std::move(sdk)) {}

// The callback captures this, so it must not run after the adapter is gone. An event without
// advert details gives an empty location, and `then` is still called with it.
void ChartboostModel::listen(const std::string& type, const std::string& text,
                             void (ChartboostModel::*then)(const std::string&)) {
    _subscriptions.push_back(_sdk->addEventListener(type, [this, text, then](pf::Event& e) {
        const auto* event = e.as<pf::AdSdkEvent>();
        const std::string location = event ? event->detail() : std::string();
        pf::log(text + " " + location);
        if (then) (this->*then)(location);
    }));
}

void ChartboostModel::start() {
    // A second run would add every listener again, and each event would then be handled twice.
    if (_isStarted) return;
    _isStarted = true;
    const bool android = QuentaConfig::platform == PlatformList::ANDROID;
    _sdk->init(
        android ? QuentaConfig::CHARTBOOST_APP_ID_ANDROID : QuentaConfig::CHARTBOOST_APP_ID_IOS,
        android ? QuentaConfig::CHARTBOOST_APP_SIGNATURE_ANDROID
                : QuentaConfig::CHARTBOOST_APP_SIGNATURE_IOS);
    using Sdk = pf::ChartboostSdk;
    listen(Sdk::MORE_APPS_FAILED, "Chartboost:  Moreapp screen failed to load: ", nullptr);
    listen(Sdk::MORE_APPS_CACHED,
           "Chartboost:  Moreapp screen cached: ", &ChartboostModel::onMoreAppsCached);
    listen(Sdk::INTERSTITIAL_CACHED, "Chartboost:  onInterstitialCached: ", nullptr);
    listen(Sdk::INTERSTITIAL_FAILED,
           "Chartboost:  onInterstitialFailed: ", &ChartboostModel::onInterstitialEnded);
    listen(Sdk::INTERSTITIAL_SHOWN, "Chartboost:  onInterstitialShowed: ", nullptr);
    listen(Sdk::INTERSTITIAL_DISMISSED,
           "Chartboost:  onInterstitialDismissed: ", &ChartboostModel::onInterstitialEnded);
    _isInited = true;
}

void ChartboostModel::onMoreAppsCached(const std::string&) {
    if (!clicked) return;
    // Cleared before showing, so a later cached event, such as one caused by CachMoreApp, does not
    // open the page again unasked.
    clicked = false;
    _sdk->showMoreApps();
}

// The erase count makes a location answer once: after showInterstitial("a"), the first failed or
// dismissed event for "a" removes 1 entry and sends, while a second removes 0 and stays silent.
void ChartboostModel::onInterstitialEnded(const std::string& location) {
    // A failed pre-cache is no request's end.
    if (_showing.erase(location) > 0) AdsModelEvent::send(AdsModelEvent::REQUEST_DONE);
}

void ChartboostModel::showInterstitial(const std::string& location, bool) {
    if (!_isStarted) {
        AdsModelEvent::send(AdsModelEvent::REQUEST_DONE);
        return;
    }
    // Entered before the SDK call, so an event raised during that call already finds the location.
    _showing.insert(location);
    _sdk->showInterstitial(location);
}

void ChartboostModel::showVideo(const std::string& location, bool force) {
    showInterstitial(location, force);
}

void ChartboostModel::showBanner(const std::string&, bool) {
    AdsModelEvent::send(AdsModelEvent::REQUEST_DONE);
}

void ChartboostModel::cacheAd(const std::string& location) {
    if (!_isStarted) return;
    if (!_sdk->hasCachedInterstitial(location)) _sdk->cacheInterstitial(location);
}

void ChartboostModel::ShowMoreApp() {
    if (!_isStarted) return;
    if (_sdk->hasCachedMoreApps()) {
        _sdk->showMoreApps();
    } else {
        _sdk->cacheMoreApps();
        clicked = true;
    }
}

void ChartboostModel::CachMoreApp() {
    if (!_isStarted) return;
    if (!_sdk->hasCachedMoreApps()) _sdk->cacheMoreApps();
}
