// The mediator of the palm and photo tests: builds the screen when it enters, turns its
// events into screen changes, the alerts and the Camera/Gallery choice, and holds its result
// back for the advert at "levelCompleted".
#pragma once

#include <string>
#include <vector>

#include "app/services/core/ad/AdvertPause.hpp"
#include "platform/events/Subscription.hpp"
#include "platform/mvc/Mediator.hpp"

class PictureScreenMed : public pf::Mediator {
public:
    void onRegister() override;
    void onRemove() override;

    // For tests: whether the advert pause is listening on the service library's dispatcher.
    bool isWaitingForAdvert() const { return _advertPause.waiting(); }

protected:
    // `screen`: the screen's own name, which Again asks for.
    explicit PictureScreenMed(std::string screen);

private:
    void changeScreen(const std::string& screen, double x, double y);
    void showAlert(const std::string& alert);
    void showSourceChoice();
    void startAdvertPause();

    std::string _screen;
    // Its listeners on the hub's shared dispatcher go with this mediator.
    AdvertPause _advertPause;
};
