/*
 * Connects the board to the popup events: the view's close event becomes a request to close a
 * popup, and the view is initialized with the injected asset model.
 */
#include "app/screens/popups/board/controller/PopupBoardMed.hpp"

#include "app/modules/resources/model/AssetModel.hpp"
#include "app/modules/screenmanager/controller/event/ScreenPopupEvent.hpp"
#include "app/screens/popups/board/view/PopupBoardVC.hpp"

void PopupBoardMed::onRegister() {
    addViewListener(PopupBoardVC::CLOSE_CLICKED, [this](pf::Event&) {
        ScreenPopupEvent close(ScreenPopupEvent::CLOSE_POPUP);
        dispatch(close);
    });
    view<PopupBoardVC>().initialize(inject<AssetModel>());
}
