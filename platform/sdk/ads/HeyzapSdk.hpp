// Our layer over the Heyzap advert network: interstitials, videos and rewarded videos, each
// fetched first and shown when available. Notifications arrive as AdSdkEvents on the layer,
// one type per kind of advert and notice (eventType).
#pragma once

#include <memory>
#include <string>

#include "platform/events/EventDispatcher.hpp"

namespace pf {

class HeyzapSdk : public EventDispatcher {
public:
    enum class Kind { Interstitial, Video, Incentivized };
    enum class Notice {
        Show,                // the advert appeared
        Hide,                // it was closed
        ShowFailed,          // it could not be shown
        IncentiveCompleted,  // watched to its end (rewarded)
        IncentiveIncomplete,
        Click,
        Available,    // a fetch brought an advert
        FetchFailed,  // a fetch brought none
        AudioStarted,
        AudioFinished,
    };
    // The event type of a notice for a kind of advert, e.g. "HeyzapSdk_Video_Hide".
    static std::string eventType(Kind kind, Notice notice);

    // The platform's layer (on the desktop: test adverts drawn above the app).
    static std::shared_ptr<HeyzapSdk> create();

    virtual bool isSupported() const = 0;
    virtual void start(const std::string& publisherId, int flags) = 0;
    // Answers later with Available or FetchFailed.
    virtual void fetch(Kind kind) = 0;
    virtual bool isAvailable(Kind kind) const = 0;
    // Show, later Hide; or ShowFailed.
    virtual void show(Kind kind) = 0;
    // The network's mediation test screen.
    virtual void showTestSuite() = 0;
};

}  // namespace pf
