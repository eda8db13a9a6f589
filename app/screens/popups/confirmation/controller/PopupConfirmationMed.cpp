/*
 * Brings both choices of the confirmation together in answer(), which closes the popup and passes
 * the choice to the callback held in the view's record.
 */
#include "app/screens/popups/confirmation/controller/PopupConfirmationMed.hpp"

#include "app/modules/resources/model/AssetModel.hpp"
#include "app/modules/screenmanager/controller/event/ScreenPopupEvent.hpp"
#include "app/screens/popups/confirmation/view/PopupConfirmationVC.hpp"

void PopupConfirmationMed::onRegister() {
    addViewListener(PopupConfirmationVC::GALLERY_CLICKED, [this](pf::Event&) { answer(true); });
    addViewListener(PopupConfirmationVC::CAMERA_CLICKED, [this](pf::Event&) { answer(false); });
    view<PopupConfirmationVC>().initialize(inject<AssetModel>());
}

void PopupConfirmationMed::answer(bool yes) {
    // Taken before closing: the view and its record go with the popup.
    auto callback = view<PopupConfirmationVC>().data().callback;
    // The request names no particular popup, so it goes out before the callback, which may open
    // another one.
    ScreenPopupEvent close(ScreenPopupEvent::CLOSE_POPUP);
    dispatch(close);
    // Calling an empty std::function throws, so a record without a callback just closes.
    if (callback) callback(yes);
}
