// Our layer over the Chartboost network: interstitials by named location, cached first, and a
// page of other apps. Notifications arrive as AdSdkEvents on the layer; detail() is the
// network location.
#pragma once

#include <memory>
#include <string>

#include "platform/events/EventDispatcher.hpp"

namespace pf {

class ChartboostSdk : public EventDispatcher {
public:
    static inline const std::string MORE_APPS_FAILED = "ChartboostSdk_MoreAppsFailed";
    static inline const std::string MORE_APPS_CACHED = "ChartboostSdk_MoreAppsCached";
    static inline const std::string INTERSTITIAL_CACHED = "ChartboostSdk_InterstitialCached";
    static inline const std::string INTERSTITIAL_FAILED = "ChartboostSdk_InterstitialFailed";
    static inline const std::string INTERSTITIAL_SHOWN = "ChartboostSdk_InterstitialShown";
    static inline const std::string INTERSTITIAL_DISMISSED = "ChartboostSdk_InterstitialDismissed";
    // The location name of the more-apps page in notifications.
    static inline const std::string MORE_APPS_LOCATION = "Default";

    // The platform's layer (on the desktop: test adverts drawn above the app).
    static std::shared_ptr<ChartboostSdk> create();

    virtual bool isSupported() const = 0;
    virtual void init(const std::string& appId, const std::string& appSignature) = 0;
    // Shows the location's interstitial, loading it first when it is not cached.
    virtual void showInterstitial(const std::string& location) = 0;
    virtual bool hasCachedInterstitial(const std::string& location) const = 0;
    virtual void cacheInterstitial(const std::string& location) = 0;
    virtual bool hasCachedMoreApps() const = 0;
    virtual void showMoreApps() = 0;
    virtual void cacheMoreApps() = 0;
};

}  // namespace pf
