// The contract of an advert network adapter. Outcomes are reported as AdsModelEvents on
// APIManager::dispatcher; only isInitialized returns anything. Adapters ignore `force`.
#pragma once

#include <string>

class IAdModel {
public:
    virtual ~IAdModel() = default;

    // The adapter's network has been started successfully.
    virtual bool isInitialized() const = 0;
    virtual void showInterstitial(const std::string& location, bool force) = 0;
    // The banner's position is read from the location map.
    virtual void showBanner(const std::string& location, bool force) = 0;
    virtual void showVideo(const std::string& location, bool force) = 0;
    virtual void showIncentiveVideo() = 0;
    virtual void cacheAd(const std::string& location) = 0;
    virtual void destroyBanner() = 0;
    virtual void ToggleVisible(bool visible) = 0;
    virtual void start() = 0;
};
