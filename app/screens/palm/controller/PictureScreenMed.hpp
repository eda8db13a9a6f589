// The mediator of the palm and photo tests: builds the screen when it enters, turns its
// events into screen changes, the alerts and the Camera/Gallery choice, and holds its result
// back for the advert at "levelCompleted".
#pragma once

#include <string>
#include <vector>

#include "platform/events/Subscription.hpp"
#include "platform/mvc/Mediator.hpp"

class PictureScreenMed : public pf::Mediator {
public:
    void onRegister() override;
    void onRemove() override;

    // For tests: whether the advert pause is listening on the service library's dispatcher.
    bool isWaitingForAdvert() const { return !_advertSubs.empty(); }

protected:
    // `screen`: the screen's own name, which Again asks for.
    explicit PictureScreenMed(std::string screen);

private:
    void changeScreen(const std::string& screen, double x, double y);
    void showAlert(const std::string& alert);
    void showSourceChoice();
    void startAdvertPause();
    void endAdvertPause();

    std::string _screen;
    // Listeners on the hub's shared dispatcher; they go with this mediator.
    std::vector<pf::Subscription> _advertSubs;
};
