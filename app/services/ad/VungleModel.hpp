// The Vungle adapter: plain and incentivised videos. It reports nothing but REQUEST_DONE (see
// AdsModelEvent.hpp); the app hears of rewards and closes through two settable callbacks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/services/core/ad/IAdModel.hpp"
#include "platform/events/Subscription.hpp"
#include "platform/sdk/ads/VungleSdk.hpp"

class VungleModel : public IAdModel {
public:
    // Called when a video was watched for more than 0.8 of its length, and when one closed.
    static inline std::function<void()> rewardFunction = [] {};
    static inline std::function<void()> dismissedFunction = [] {};

    explicit VungleModel(std::shared_ptr<pf::VungleSdk> sdk = pf::VungleSdk::create());

    bool isInitialized() const override { return _isInited; }
    void showInterstitial(const std::string& location, bool force) override;
    void showBanner(const std::string& location, bool force) override;
    void showVideo(const std::string& location, bool force) override;
    void showIncentiveVideo() override {}
    void cacheAd(const std::string&) override {}
    void destroyBanner() override {}
    void ToggleVisible(bool) override {}
    void start() override;

    // On the network of the adapter started last.
    static bool isAdAvailable();
    static void setSoundEnabled(bool enabled);

private:
    static std::shared_ptr<pf::VungleSdk>& lastSdk();
    static pf::VungleSdk& sharedSdk();
    // Logs and answers false when the network does not run here.
    static bool checkSupported(pf::VungleSdk& sdk);
    // Common to both kinds: false (and REQUEST_DONE) when nothing can be shown.
    bool readyToDisplay();

    std::shared_ptr<pf::VungleSdk> _sdk;
    bool _isInited = false;
    std::vector<pf::Subscription> _subscriptions;
};
