// Our layer over the Vungle video network: it keeps one advert cached by itself and shows it
// as a plain or an incentivised video. Notifications arrive as AdSdkEvents on the layer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/events/EventDispatcher.hpp"

namespace pf {

class VungleSdk : public EventDispatcher {
public:
    static inline const std::string AD_STARTED = "VungleSdk_AdStarted";
    // The video has been closed; AD_VIEWED comes just before it.
    static inline const std::string AD_FINISHED = "VungleSdk_AdFinished";
    // watched(): seconds watched, length(): the video's length.
    static inline const std::string AD_VIEWED = "VungleSdk_AdViewed";

    enum class Orientation { MatchDevice, MatchVideo };

    // The platform's layer (on the desktop: test adverts drawn above the app).
    static std::shared_ptr<VungleSdk> create();

    virtual bool isSupported() const = 0;
    // Starts the network with the application keys; it then caches an advert.
    virtual void init(const std::vector<std::string>& appKeys) = 0;
    virtual std::string version() const = 0;
    virtual void setSoundEnabled(bool enabled) = 0;
    virtual bool isAdAvailable() const = 0;
    virtual void displayAd(bool showCloseButton, Orientation orientation) = 0;
    virtual void displayIncentivizedAd(bool showCloseButton, Orientation orientation,
                                       const std::string& userTag) = 0;
};

}  // namespace pf
