/*
 * Builds a fixed 600 by 300 popup that offers two pictures as answers and turns a tap on either
 * into an event of its own. create() unpacks the request data into the object, and initialize()
 * then fills the display tree from back to front: background, strip, header, question, then each
 * button followed by its caption. A button whose picture is missing stays null together with its
 * caption, so code that reads them has to test for that.
 */
#include "app/screens/popups/confirmation/view/PopupConfirmationVC.hpp"

#include <stdexcept>

#include "app/GameConfig.hpp"
#include "app/modules/language/model/LanguageManager.hpp"
#include "app/modules/resources/model/AssetList.hpp"
#include "app/modules/resources/model/IAssetModel.hpp"
#include "app/modules/ui/model/TouchTarget.hpp"
#include "platform/device/Log.hpp"

namespace {
// A null model and an unknown name end the same way, in a log line and a null texture, so callers
// have one result to test.
pf::TexturePtr picture(const std::shared_ptr<IAssetModel>& assetModel, const std::string& name) {
    auto texture = assetModel ? assetModel->getPermanentAsset(name) : nullptr;
    if (!texture) pf::log("PopupConfirmationVC: no picture named \"" + name + "\"");
    return texture;
}
}  // namespace

PopupConfirmationVC::PopupConfirmationVC(PopupConfirmationDataVO data) : _data(std::move(data)) {
    setName("confirmationPopup");
}

std::shared_ptr<PopupConfirmationVC> PopupConfirmationVC::create(const std::any& param) {
    // The pointer form of any_cast gives null for an empty any or another held type instead of
    // throwing bad_any_cast, and the type must match exactly. A wrong request thus fails with a
    // message that names the needed type.
    const auto* data = std::any_cast<PopupConfirmationDataVO>(&param);
    if (!data) throw std::logic_error("The confirmation popup needs a PopupConfirmationDataVO");
    return std::make_shared<PopupConfirmationVC>(*data);
}

void PopupConfirmationVC::initialize(const std::shared_ptr<IAssetModel>& assetModel) {
    const auto& lang = LanguageManager::data();

    _background = std::make_shared<pf::Quad>(WIDTH, HEIGHT, 0xCCCCCC);
    _background->setName("confirmationBackground");
    addChild(_background);

    if (auto texture = picture(assetModel, AssetList::TOP_HEADER)) {
        _strip = std::make_shared<pf::Image>(texture);
        _strip->setName("confirmationStrip");
        _strip->setWidth(WIDTH);
        _strip->setHeight(STRIP_HEIGHT);
        addChild(_strip);
    }

    _headerTf = std::make_shared<pf::TextField>(WIDTH, STRIP_HEIGHT, _data.header,
                                                GameConfig::MAIN_FONT, 46, 0xFFFFFF);
    _headerTf->setName("headerTf");
    _headerTf->setAutoScale(true);
    _headerTf->setAccess(pf::AccessInfo{pf::AccessRole::Heading, _data.header});
    addChild(_headerTf);

    // The height of 0 is just a start: vertical auto-sizing fits the box to the text at the fixed
    // width of 350.
    _questionTf = std::make_shared<pf::TextField>(350, 0, _data.question, GameConfig::MAIN_FONT, 20,
                                                  0xFFFFFF);
    _questionTf->setName("questionTf");
    _questionTf->setAutoSize(pf::AutoSize::Vertical);
    _questionTf->setPosition(25, 50);
    addChild(_questionTf);

    // Both answers are offered whatever isYesActive and isNoActive say.
    _cameraBtn = makeButton(assetModel, AssetList::CAMERA, "cameraBtn", CAMERA_CLICKED);
    if (_cameraBtn) {
        _cameraBtn->setPosition(WIDTH * 0.15f, STRIP_HEIGHT + 10);

        // The caption takes its place from the button, so it has to come after setPosition, and
        // the access info after the caption it refers to.
        _cameraTf = addCaption(*_cameraBtn, lang.camera, "cameraTf");
        _cameraBtn->setAccess(pf::AccessInfo{pf::AccessRole::Button, lang.camera, _cameraTf});
    }
    _galleryBtn = makeButton(assetModel, AssetList::GALLERY, "galleryBtn", GALLERY_CLICKED);
    if (_galleryBtn) {
        // The right edge lands at 510, as far from the right side (90) as Camera's left edge is
        // from the left. width() already includes BUTTON_SCALE, which makeButton has set.
        _galleryBtn->setPosition(WIDTH * 0.85f - _galleryBtn->width(), STRIP_HEIGHT + 10);

        _galleryTf = addCaption(*_galleryBtn, lang.gallery, "galleryTf");
        _galleryBtn->setAccess(pf::AccessInfo{pf::AccessRole::Button, lang.gallery, _galleryTf});
    }
}

// The event also picks the subscription member: CAMERA_CLICKED goes to _cameraSub and anything
// else to _gallerySub, so a third button would need a member of its own.
std::shared_ptr<pf::Button> PopupConfirmationVC::makeButton(
    const std::shared_ptr<IAssetModel>& assetModel, const std::string& pictureName,
    const std::string& name, const std::string& event) {
    auto texture = picture(assetModel, pictureName);
    if (!texture) return nullptr;
    auto button = std::make_shared<pf::Button>(texture);
    button->setName(name);
    button->setScale(BUTTON_SCALE);
    TouchTarget::apply(*button);
    addChild(button);
    auto sub = button->addEventListener(pf::DisplayEvents::TRIGGERED, [this, event](pf::Event&) {
        // The answer closes the popup; keep it alive until its listeners are done.
        auto self = shared_from_this();
        dispatchEventWith(event);
    });
    (event == CAMERA_CLICKED ? _cameraSub : _gallerySub) = std::move(sub);
    return button;
}

std::shared_ptr<pf::TextField> PopupConfirmationVC::addCaption(const pf::Button& button,
                                                               const std::string& text,
                                                               const std::string& name) {
    auto caption = std::make_shared<pf::TextField>(button.width(), 0, text, GameConfig::MAIN_FONT,
                                                   22, 0xFFFFFF);
    caption->setName(name);
    caption->setAutoSize(pf::AutoSize::Vertical);
    caption->setPosition(button.x(), button.y() + button.height() + 10);
    addChild(caption);
    return caption;
}

void PopupConfirmationVC::didExitScene() {
    removeFromParent();
}
