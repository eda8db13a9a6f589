/*
 * Connects the alert to the popup events: the view's OK event becomes a close request, and the
 * view is filled using the injected asset model.
 */
#include "app/screens/popups/alert/controller/PopupAlertMed.hpp"

#include "app/modules/resources/model/AssetModel.hpp"
#include "app/modules/screenmanager/controller/event/ScreenPopupEvent.hpp"
#include "app/screens/popups/alert/view/PopupAlertVC.hpp"

void PopupAlertMed::onRegister() {
    addViewListener(PopupAlertVC::OK_CLICKED, [this](pf::Event&) {
        ScreenPopupEvent close(ScreenPopupEvent::CLOSE_POPUP);
        dispatch(close);
    });
    // Comes after the listener, because initialize() is what makes the view react to touches.
    view<PopupAlertVC>().initialize(inject<AssetModel>());
}
