/*
 * Carries out the three popup requests on the model's screen manager, choosing by event type;
 * another type does nothing. The model builds the popup from its name and data, and the manager
 * then shows it.
 */
#include "app/modules/screenmanager/controller/ScreenPopupCMD.hpp"

#include "app/modules/screenmanager/controller/event/ScreenPopupEvent.hpp"
#include "app/modules/screenmanager/model/ScreenManagerModel.hpp"
#include "platform/device/Log.hpp"

void ScreenPopupCMD::execute() {
    auto& e = eventAs<ScreenPopupEvent>();
    auto model = inject<ScreenManagerModel>();
    if (e.type() == ScreenPopupEvent::SHOW_POPUP) {
        auto popup = model->createPopup(e.popupId, e.param());
        if (!popup) {
            // Nothing asks for an unknown popup; say so rather than open nothing silently.
            pf::log("There is no Popup Registered as : " + e.popupId);
            return;
        }
        // The defaults apply: the new popup stacks over open ones instead of clearing them.
        model->manager->showPopup(popup);
    } else if (e.type() == ScreenPopupEvent::CLOSE_POPUP) {
        model->manager->closePopUp();
    } else if (e.type() == ScreenPopupEvent::CLOSE_ALL_POPUPS) {
        model->manager->closePopUp(true);
    }
}
