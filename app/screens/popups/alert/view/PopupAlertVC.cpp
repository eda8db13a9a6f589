/*
 * Turns an alert record into a tappable message box in two stages. create() unpacks the request's
 * parameter and the constructor only stores the record; initialize() then builds the children from
 * it, back to front, and subscribes to touches last. A touch that ends on the popup raises
 * OK_CLICKED, and closing is left to whoever listens.
 */
#include "app/screens/popups/alert/view/PopupAlertVC.hpp"

#include <stdexcept>

#include "app/GameConfig.hpp"
#include "app/modules/language/model/LanguageManager.hpp"
#include "app/modules/resources/model/AssetList.hpp"
#include "app/modules/resources/model/IAssetModel.hpp"
#include "app/modules/ui/model/TouchTarget.hpp"
#include "platform/device/Announcer.hpp"
#include "platform/device/Log.hpp"
#include "platform/display/TouchEvent.hpp"

PopupAlertVC::PopupAlertVC(PopupAlertDataVO data) : _data(std::move(data)) {
    setName("alertPopup");
}

std::shared_ptr<PopupAlertVC> PopupAlertVC::create(const std::any& param) {
    // The pointer form of any_cast gives null for an empty or differently typed parameter, so the
    // error below can name the type that is needed.
    const auto* data = std::any_cast<PopupAlertDataVO>(&param);
    if (!data) throw std::logic_error("The alert popup needs a PopupAlertDataVO");
    // Shared ownership is required: onTouch() calls shared_from_this(), which throws if no
    // shared_ptr owns the popup.
    return std::make_shared<PopupAlertVC>(*data);
}

// Call it once, since each call adds another full set of children.
void PopupAlertVC::initialize(const std::shared_ptr<IAssetModel>& assetModel) {
    _background = std::make_shared<pf::Quad>(WIDTH, HEIGHT, 0xFFFFFF);
    _background->setName("alertBackground");
    addChild(_background);

    // A null model and a missing texture take the same path: no strip, but the rest is still
    // built.
    if (auto texture =
            assetModel ? assetModel->getPermanentAsset(AssetList::TOP_HEADER) : nullptr) {
        _strip = std::make_shared<pf::Image>(texture);
        _strip->setName("alertStrip");
        _strip->setWidth(WIDTH);
        _strip->setHeight(STRIP_HEIGHT);
        _strip->setColor(0xFF0000);
        addChild(_strip);
    } else {
        pf::log("PopupAlertVC: no picture named \"" + AssetList::TOP_HEADER + "\"");
    }

    _headerTf = std::make_shared<pf::TextField>(WIDTH, STRIP_HEIGHT, _data.header,
                                                GameConfig::MAIN_FONT, 46, 0xFFFFFF);
    _headerTf->setName("headerTf");
    _headerTf->setAutoScale(true);
    _headerTf->setAccess(pf::AccessInfo{pf::AccessRole::Heading, _data.header});
    addChild(_headerTf);

    _alertTf =
        std::make_shared<pf::TextField>(580, 100, _data.alert, GameConfig::MAIN_FONT, 40, 0x888888);
    _alertTf->setName("alertTf");
    _alertTf->setAutoScale(true);
    // The margins are 10 units at each side (10 + 580 + 10 = 600), and the box spans 120 to 220 of
    // the 250 height.
    _alertTf->setPosition(10, STRIP_HEIGHT + 20);
    // A tap anywhere on the alert closes it; its message is what a screen reader presses.
    _alertTf->setAccess(pf::AccessInfo{pf::AccessRole::Button, LanguageManager::data().ok});
    addChild(_alertTf);
    // An empty title is skipped so that speech does not start with a stray full stop; "Error" and
    // "No network" give "Error. No network".
    pf::announce(_data.header.empty() ? _data.alert : _data.header + ". " + _data.alert,
                 pf::Politeness::Assertive);

    // Touches bubble up from whichever part was hit, so one listener serves the whole popup.
    TouchTarget::apply(*this);
    _touchSub = addEventListener(pf::DisplayEvents::TOUCH, [this](pf::Event& e) { onTouch(e); });
}

void PopupAlertVC::onTouch(pf::Event& e) {
    auto* te = e.as<pf::TouchEvent>();
    if (!te || !te->endedInside(*this)) return;
    // Closing takes the popup out of the tree; keep it alive until its listeners are done.
    auto self = shared_from_this();
    dispatchEventWith(OK_CLICKED);
}

void PopupAlertVC::didExitScene() {
    removeFromParent();
}
