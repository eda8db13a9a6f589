// The Heyzap adapter: interstitials, videos and rewarded videos, each shown when available and
// fetched again after every request. It reports outcomes as AdsModelEvents; a request with
// nothing available gets REQUEST_DONE at once (see AdsModelEvent.hpp).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/services/core/ad/IAdModel.hpp"
#include "platform/events/Subscription.hpp"
#include "platform/sdk/ads/HeyzapSdk.hpp"

class HeyzapAdsModel : public IAdModel {
public:
    explicit HeyzapAdsModel(std::shared_ptr<pf::HeyzapSdk> sdk = pf::HeyzapSdk::create());

    bool isInitialized() const override { return _isInited; }
    void showInterstitial(const std::string& location, bool force) override;
    void showBanner(const std::string& location, bool force) override;
    void showVideo(const std::string& location, bool force) override;
    void showIncentiveVideo() override;
    void cacheAd(const std::string&) override {}
    void destroyBanner() override {}
    void ToggleVisible(bool) override {}
    void start() override;

    // On the network of the adapter started last.
    static void ShowTestSuite();
    static bool isVideoAdAvailable();
    static bool isIncentivizedVideoAdAvailable();

private:
    using Kind = pf::HeyzapSdk::Kind;
    using Notice = pf::HeyzapSdk::Notice;
    static std::shared_ptr<pf::HeyzapSdk>& lastSdk();
    static pf::HeyzapSdk& sharedSdk();
    void showKind(Kind kind);
    // On the notice: writes the log lines, then sends the events, in order.
    void relay(Kind kind, Notice notice, std::vector<std::string> lines,
               std::vector<std::string> events);

    std::shared_ptr<pf::HeyzapSdk> _sdk;
    bool _isInited = false;
    std::vector<pf::Subscription> _subscriptions;
};
