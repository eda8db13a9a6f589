// Our layer over the AdMob advert network: banners of the smart size, and interstitials that
// are loaded first and shown when ready. Notifications arrive as AdSdkEvents on the layer.
#pragma once

#include <memory>
#include <string>

#include "platform/events/EventDispatcher.hpp"

namespace pf {

class AdMobSdk : public EventDispatcher {
public:
    // An advert did not arrive (detail: the reason).
    static inline const std::string FAILED_TO_RECEIVE_AD = "AdMobSdk_FailedToReceiveAd";
    // A banner or an interstitial arrived.
    static inline const std::string RECEIVED_AD = "AdMobSdk_ReceivedAd";
    static inline const std::string SCREEN_PRESENTED = "AdMobSdk_ScreenPresented";
    static inline const std::string SCREEN_DISMISSED = "AdMobSdk_ScreenDismissed";
    static inline const std::string LEAVE_APPLICATION = "AdMobSdk_LeaveApplication";

    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Center, Bottom };

    // The platform's layer (on the desktop: test adverts drawn above the app).
    static std::shared_ptr<AdMobSdk> create();

    virtual bool isSupported() const = 0;
    // The banner unit; empty for none.
    virtual void init(const std::string& bannerUnitId) = 0;
    // Answers later with RECEIVED_AD or FAILED_TO_RECEIVE_AD.
    virtual void loadInterstitial(const std::string& unitId, bool testMode) = 0;
    virtual bool isInterstitialReady() const = 0;
    // Shows the ready interstitial (SCREEN_PRESENTED, later SCREEN_DISMISSED); false when none.
    virtual bool showInterstitial() = 0;
    // Requests a banner, which arrives later (RECEIVED_AD), or not (FAILED_TO_RECEIVE_AD); a
    // banner already there moves.
    virtual void showSmartBanner(HAlign h, VAlign v) = 0;
    // Removes the banner and any request under way; false when there was neither.
    virtual bool destroyBanner() = 0;
    // False (refused) while no banner has loaded; a banner still loading arrives as last asked.
    virtual bool setBannerVisible(bool visible) = 0;
};

}  // namespace pf
