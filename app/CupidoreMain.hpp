// The app's entry: sizes the portrait canvas to the screen's aspect ratio, starts the display
// framework with the root Game, keeps the device awake, pauses in the background, quits on Back.
#pragma once

#include <memory>

#include "platform/device/Device.hpp"
#include "platform/display/DisplayEngine.hpp"

class CupidoreMain {
public:
    // The shortest canvas, as height ÷ width.
    static constexpr double MIN_ASPECT = 4.0 / 3.0;

    explicit CupidoreMain(pf::Device& device);
    ~CupidoreMain();

    pf::DisplayEngine& engine() { return *_display; }

private:
    void onRootCreated();
    void onKeyDown(pf::Event& e);

    pf::Device& _device;
    std::unique_ptr<pf::DisplayEngine> _display;
    pf::Subscription _rootSub, _deactivateSub, _activateSub, _keySub, _apiSub;
};
