// The mediator every test screen has: builds the screen when it enters, turns its events into
// screen changes (Again asks for the screen afresh, Back for the main menu) and the alert for
// sharing without social support, and holds its result back for the advert at
// "levelCompleted". A test screen's mediator adds what its inputs need.
#pragma once

#include <string>

#include "app/services/core/ad/AdvertPause.hpp"
#include "platform/events/Subscription.hpp"
#include "platform/mvc/Mediator.hpp"

class TestScreenMed : public pf::Mediator {
public:
    void onRegister() override;
    void onRemove() override;

    // For tests: whether the advert pause is listening on the service library's dispatcher.
    bool isWaitingForAdvert() const { return _advertPause.waiting(); }

protected:
    // `screen`: the screen's own name, which Again asks for.
    explicit TestScreenMed(std::string screen);

    // Listeners for the screen's own events, added before the screen is built.
    virtual void addInputListeners() {}
    // The screen's parts are there (built once its pictures can be drawn, which may be later
    // than the mediator's registering).
    virtual void viewBuilt() {}
    // The alert "Warning" with the given text.
    void showAlert(const std::string& alert);

private:
    void changeScreen(const std::string& screen, double x, double y);
    void startAdvertPause();

    std::string _screen;
    // Its listeners on the hub's shared dispatcher go with this mediator.
    AdvertPause _advertPause;
    pf::Subscription _picturesReady;
    // A share that the device could not show after all.
    pf::Subscription _shareSub;
};
