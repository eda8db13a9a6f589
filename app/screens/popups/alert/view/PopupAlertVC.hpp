// The alert: a red title strip and a grey message on a white box. A touch that ends anywhere
// on it raises OK_CLICKED; it has no button of its own.
#pragma once

#include <any>
#include <memory>
#include <string>

#include "app/modules/screenmanager/screenTypes/ScreenBase.hpp"
#include "app/screens/popups/alert/model/PopupAlertDataVO.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/TextField.hpp"

class IAssetModel;

class PopupAlertVC : public ScreenBase {
public:
    static inline const std::string OK_CLICKED = "PopupAlert_OkClicked";

    static constexpr float WIDTH = 600;
    static constexpr float HEIGHT = 250;
    static constexpr float STRIP_HEIGHT = 100;

    explicit PopupAlertVC(PopupAlertDataVO data);
    // The popup for a show request; its parameter must hold a PopupAlertDataVO.
    static std::shared_ptr<PopupAlertVC> create(const std::any& param);

    const PopupAlertDataVO& data() const { return _data; }

    // Builds the content; a missing picture is logged by name and left out.
    void initialize(const std::shared_ptr<IAssetModel>& assetModel);
    void didExitScene() override;

    // For tests and tools.
    const std::shared_ptr<pf::TextField>& headerTf() const { return _headerTf; }
    const std::shared_ptr<pf::TextField>& alertTf() const { return _alertTf; }

private:
    void onTouch(pf::Event& e);

    PopupAlertDataVO _data;
    std::shared_ptr<pf::Quad> _background;
    std::shared_ptr<pf::Image> _strip;
    std::shared_ptr<pf::TextField> _headerTf, _alertTf;
    pf::Subscription _touchSub;
};
