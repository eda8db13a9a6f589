// The Chartboost adapter: interstitials by the app's location names, and the network's page of
// other apps. It reports nothing but REQUEST_DONE (see AdsModelEvent.hpp). Not started in
// this app.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/services/core/ad/IAdModel.hpp"
#include "app/services/core/moregame/IMoreGames.hpp"
#include "platform/events/Subscription.hpp"
#include "platform/sdk/ads/ChartboostSdk.hpp"

class ChartboostModel : public IAdModel, public IMoreGames {
public:
    explicit ChartboostModel(std::shared_ptr<pf::ChartboostSdk> sdk = pf::ChartboostSdk::create());

    // A more-apps page was asked for before it was cached: show it when it is.
    bool clicked = false;

    bool isInitialized() const override { return _isInited; }
    void showInterstitial(const std::string& location, bool force) override;
    void showBanner(const std::string& location, bool force) override;
    void showVideo(const std::string& location, bool force) override;
    void showIncentiveVideo() override {}
    void cacheAd(const std::string& location) override;
    void destroyBanner() override {}
    void ToggleVisible(bool) override {}
    // Runs only the first time.
    void start() override;

    void ShowMoreApp() override;
    void CachMoreApp() override;

private:
    void listen(const std::string& type, const std::string& text,
                void (ChartboostModel::*then)(const std::string&));
    void onMoreAppsCached(const std::string& location);
    void onInterstitialEnded(const std::string& location);

    std::shared_ptr<pf::ChartboostSdk> _sdk;
    bool _isStarted = false;
    bool _isInited = false;
    // Locations asked to show whose advert has not gone yet.
    std::set<std::string> _showing;
    std::vector<pf::Subscription> _subscriptions;
};
