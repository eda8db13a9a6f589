// Builds the name test when it enters, turns its events into screen changes and the alert,
// and holds its result back for the advert at "levelCompleted".
#pragma once

#include <string>
#include <vector>

#include "app/services/core/ad/AdvertPause.hpp"
#include "platform/events/Subscription.hpp"
#include "platform/mvc/Mediator.hpp"

class NameScreenMed : public pf::Mediator {
public:
    void onRegister() override;
    void onRemove() override;

    // For tests: whether the advert pause is listening on the service library's dispatcher.
    bool isWaitingForAdvert() const { return _advertPause.waiting(); }

private:
    void changeScreen(const std::string& screen, double x, double y);
    void startAdvertPause();

    // Its listeners on the hub's shared dispatcher go with this mediator.
    AdvertPause _advertPause;
};
