// The choice of picture source: a title strip, an optional question and two picture buttons,
// Camera (raises CAMERA_CLICKED, the no answer) and Gallery (GALLERY_CLICKED, the yes answer),
// each with its caption. Both buttons are always offered.
#pragma once

#include <any>
#include <memory>
#include <string>

#include "app/modules/screenmanager/screenTypes/ScreenBase.hpp"
#include "app/screens/popups/confirmation/model/PopupConfirmationDataVO.hpp"
#include "platform/display/Button.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/TextField.hpp"

class IAssetModel;

class PopupConfirmationVC : public ScreenBase {
public:
    static inline const std::string GALLERY_CLICKED = "ConfirmationPopupYesClicked";
    static inline const std::string CAMERA_CLICKED = "ConfirmationPopupNoClicked";

    static constexpr float WIDTH = 600;
    static constexpr float HEIGHT = 300;
    static constexpr float STRIP_HEIGHT = 100;
    static constexpr float BUTTON_SCALE = 0.7f;

    explicit PopupConfirmationVC(PopupConfirmationDataVO data);
    // The popup for a show request; its parameter must hold a PopupConfirmationDataVO.
    static std::shared_ptr<PopupConfirmationVC> create(const std::any& param);

    const PopupConfirmationDataVO& data() const { return _data; }

    // Builds the content; a missing picture is logged by name and its part left out.
    void initialize(const std::shared_ptr<IAssetModel>& assetModel);
    void didExitScene() override;

    // For tests and tools (nullptr when the picture was missing).
    const std::shared_ptr<pf::Button>& cameraBtn() const { return _cameraBtn; }
    const std::shared_ptr<pf::Button>& galleryBtn() const { return _galleryBtn; }
    const std::shared_ptr<pf::TextField>& questionTf() const { return _questionTf; }

private:
    std::shared_ptr<pf::Button> makeButton(const std::shared_ptr<IAssetModel>& assetModel,
                                           const std::string& picture, const std::string& name,
                                           const std::string& event);
    // A caption under the button, as wide as it.
    std::shared_ptr<pf::TextField> addCaption(const pf::Button& button, const std::string& text,
                                              const std::string& name);

    PopupConfirmationDataVO _data;
    std::shared_ptr<pf::Quad> _background;
    std::shared_ptr<pf::Image> _strip;
    std::shared_ptr<pf::TextField> _headerTf, _questionTf, _cameraTf, _galleryTf;
    std::shared_ptr<pf::Button> _cameraBtn, _galleryBtn;
    pf::Subscription _cameraSub, _gallerySub;
};
