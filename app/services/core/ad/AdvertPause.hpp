// What a screen that holds its result back for an advert uses: it asks for the advert of a
// location and is told, once, when it may go on (the advert closed or failed, the frequency
// rule skipped it, or no advert will come). See AdsModelEvent.hpp for the events behind it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/events/Subscription.hpp"

class AdvertPause {
public:
    // Listening starts before the request, since a skipped request or one that brings no
    // advert is reported from inside it. A pause already waiting is not doubled; the latest
    // goOn is the one called.
    void start(const std::string& location, std::function<void()> goOn);
    // Whether the pause is listening on the service library's dispatcher.
    bool waiting() const { return !_subs.empty(); }
    // Stops listening; goOn is not called.
    void cancel();

private:
    std::vector<pf::Subscription> _subs;
    std::function<void()> _goOn;
};
