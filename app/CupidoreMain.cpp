#include "app/CupidoreMain.hpp"

#include <chrono>

#include "app/Game.hpp"
#include "app/GameConfig.hpp"
#include "app/services/core/APIManager.hpp"
#include "app/services/core/ApiManagerEvent.hpp"
#include "app/services/core/ad/AdLocations.hpp"
#include "app/services/core/ad/AdManager.hpp"
#include "platform/device/MotionPreference.hpp"
#include "platform/display/ViewPortFit.hpp"
#include "platform/sdk/analytics/GoogleAnalyticsSdk.hpp"

CupidoreMain::CupidoreMain(pf::Device& device) : _device(device) {
    const double sw = device.screenWidth(), sh = device.screenHeight();
    // The canvas is 720 wide and as tall as the screen's aspect ratio makes it (not rounded),
    // but never shorter than 3:4, the squarest shape the screens are laid out for: a wider
    // screen gets that portrait canvas, drawn whole in its middle.
    GameConfig::RESOLUTION.y =
        pf::ViewPortFit::canvasHeight(GameConfig::RESOLUTION.x, sw, sh, MIN_ASPECT);
    const float w = static_cast<float>(GameConfig::RESOLUTION.x),
                h = static_cast<float>(GameConfig::RESOLUTION.y);

    _display = std::make_unique<pf::DisplayEngine>([] { return Game::create(); }, w, h,
                                                   pf::Rect{0, 0, w, h});
    _rootSub = _display->addEventListener(pf::DisplayEngine::ROOT_CREATED,
                                          [this](pf::Event&) { onRootCreated(); });

    _deactivateSub = device.addEventListener(pf::Device::DEACTIVATE,
                                             [this](pf::Event&) { _display->stop(true); });
    _activateSub = device.addEventListener(pf::Device::ACTIVATE, [this](pf::Event&) {
        // The desktop's motion setting may have changed meanwhile.
        pf::MotionPreference::refresh();
        _display->start();
    });
    _keySub = device.addEventListener(pf::Device::KEY_DOWN, [this](pf::Event& e) { onKeyDown(e); });
    // The service library announces itself at most once; the start-of-game advert follows.
    _apiSub = APIManager::dispatcher.addEventListener(
        ApiManagerEvent::API_MANAGER_INITIALIZED,
        [](pf::Event&) { APIManager::instance().adManager().showAd(AdLocations::START); });

    _display->start();
    device.keepAwake();
}

CupidoreMain::~CupidoreMain() {
    // The app is ending: queued analytics get one short try, and what is left waits in the
    // data folder for the next run.
    pf::GoogleAnalyticsSdk::instance().flush(std::chrono::seconds(1));
}

void CupidoreMain::onRootCreated() {
    _rootSub.reset();
    // The canvas was sized from this screen, so a portrait screen is covered exactly.
    _display->fitViewPort(_device.screenWidth(), _device.screenHeight());
}

void CupidoreMain::onKeyDown(pf::Event& e) {
    auto* k = e.as<pf::KeyEvent>();
    if (k && k->key() == pf::Key::Back) _device.exit(0);
}
