// The AdMob adapter: a smart banner at a location's position, shown once until destroyed, and
// interstitials loaded ahead (first 3 s after start, again 10 s after each shown one). It sends
// no advert events of its own but REQUEST_DONE (see AdsModelEvent.hpp).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/services/core/ad/IAdModel.hpp"
#include "platform/events/Subscription.hpp"
#include "platform/sdk/ads/AdMobSdk.hpp"
#include "platform/tween/Lifetime.hpp"

class GoogleAdModel : public IAdModel {
public:
    explicit GoogleAdModel(std::shared_ptr<pf::AdMobSdk> sdk = pf::AdMobSdk::create());

    bool isInitialized() const override { return _isInited; }
    void showInterstitial(const std::string& location, bool force) override;
    void showBanner(const std::string& location, bool force) override;
    void showVideo(const std::string& location, bool force) override;
    void showIncentiveVideo() override {}
    void cacheAd(const std::string& location) override;
    void destroyBanner() override;
    void ToggleVisible(bool visible) override;
    void start() override;

    bool bannerActive() const { return _bannerActive; }

private:
    void loadInterstitial();
    // Replaces any scheduled load by one `seconds` from now.
    void scheduleLoad(double seconds);
    void cancelScheduledLoads() { _loadTimer.reset(); }

    std::shared_ptr<pf::AdMobSdk> _sdk;
    bool _bannerActive = false;
    bool _isInited = false;
    std::map<std::string, pf::AdMobSdk::VAlign> _posDic;
    std::vector<pf::Subscription> _subscriptions;
    pf::Lifetime _loadTimer;
};
