// Outcomes of advert requests, sent without payload on APIManager::dispatcher.
//
// How a caller that waits on an advert request (the result screens, before "levelCompleted")
// learns that it may go on: subscribe on APIManager::dispatcher to INTERSTIAL_HIDE,
// INTERSTIAL_FAIL, FREQUENCY_LIMIT and REQUEST_DONE *before* calling AdManager::showAd, then go
// on at the first of them and unsubscribe. INTERSTIAL_SHOW only says that an advert now covers
// the app. AdvertPause (AdvertPause.hpp) does exactly this.
//
// Every request that passes the frequency rule ends with REQUEST_DONE, sent once it has nothing
// more to show:
// - at once, inside showAd, when no advert will come: the hub is not initialised, the location
//   is unknown, its publisher is "none", no adapter is registered for it or it failed to start,
//   its advert type is unknown, or the adapter has nothing to show at that moment;
// - at once for banners, which never hold the app;
// - when a full-screen advert has gone: closed or failed to show, for every network, also after
//   the Heyzap adapter's own hide and fail events.
// A frequency-limited request gets FREQUENCY_LIMIT instead, also inside showAd. Events carry no
// payload, so a late REQUEST_DONE or hide of an earlier request reaches whoever listens then.
#pragma once

#include <string>

#include "platform/events/Event.hpp"

class AdsModelEvent : public pf::Event {
public:
    static inline const std::string INTERSTIAL_SHOW = "AdsModel_InterstialShow";
    static inline const std::string INTERSTIAL_HIDE = "AdsModel_InterstialHide";
    static inline const std::string INTERSTIAL_FAIL = "AdsModel_InterstialFail";
    static inline const std::string INTERSTIAL_COMPLETE = "AdsModel_InterstialComplete";
    static inline const std::string VIDEO_DID_SHOW = "AdsModel_VideoDidShow";
    static inline const std::string VIDEO_DID_HIDE = "AdsModel_VideoDidHide";
    static inline const std::string VIDEO_DID_FAIL = "AdsModel_VideoDidFail";
    static inline const std::string VIDEO_COMPLETE = "AdsModel_VideoDidComplete";
    static inline const std::string INCENTIVE_VIDEO_DID_SHOW = "AdsModel_IncentiveVideoDidShow";
    static inline const std::string INCENTIVE_VIDEO_DID_HIDE = "AdsModel_IncentiveVideoDidHide";
    static inline const std::string INCENTIVE_VIDEO_COMPLETE = "AdsModel_IncentiveVideoComplete";
    static inline const std::string FREQUENCY_LIMIT = "AdsModel_FrequencyLimit";
    // The request has nothing more to show (see above).
    static inline const std::string REQUEST_DONE = "AdsModel_RequestDone";

    explicit AdsModelEvent(const std::string& type) : pf::Event(type, false) {}

    // Sends an event of the type on APIManager::dispatcher.
    static void send(const std::string& type);
};
