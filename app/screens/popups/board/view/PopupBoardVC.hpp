// The board popup: an empty box. Nothing in the app shows it; it closes by the blocker or a
// close request. CLOSE_CLICKED exists for its mediator, but no control of it raises it.
#pragma once

#include <any>
#include <memory>
#include <string>

#include "app/modules/screenmanager/screenTypes/ScreenBase.hpp"
#include "app/screens/popups/board/model/PopupBoardDataVO.hpp"

class IAssetModel;

class PopupBoardVC : public ScreenBase {
public:
    static inline const std::string CLOSE_CLICKED = "ConfirmationPopupCloseClicked";

    explicit PopupBoardVC(PopupBoardDataVO data);
    // The popup for a show request; its parameter must hold a PopupBoardDataVO.
    static std::shared_ptr<PopupBoardVC> create(const std::any& param);

    const PopupBoardDataVO& data() const { return _data; }

    // Builds nothing.
    void initialize(const std::shared_ptr<IAssetModel>& assetModel);
    void didExitScene() override;

private:
    PopupBoardDataVO _data;
};
