/*
 * Adds two listeners to the test screen's mediator: one shows an alert for a refused picture, the
 * other opens a confirmation popup whose answer picks gallery or camera. The answer goes straight
 * to the view, which knows the slot last tapped.
 */
#include "app/screens/picture/controller/PictureScreenMed.hpp"

#include "app/modules/language/model/LanguageManager.hpp"
#include "app/modules/screenmanager/controller/event/ScreenPopupEvent.hpp"
#include "app/modules/screenmanager/model/ScreenManagerModel.hpp"
#include "app/screens/picture/view/PictureScreenVC.hpp"
#include "app/screens/popups/confirmation/model/PopupConfirmationDataVO.hpp"

PictureScreenMed::PictureScreenMed(std::string screen) : TestScreenMed(std::move(screen)) {}

void PictureScreenMed::addInputListeners() {
    const auto& events = view<PictureScreenVC>().kind().events;
    addViewListener(events.imageNotSupported,
                    [this](pf::Event&) { showAlert(LanguageManager::data().imageNotSupported); });
    addViewListener(events.cameraClicked, [this](pf::Event&) { showSourceChoice(); });
}

void PictureScreenMed::showSourceChoice() {
    PopupConfirmationDataVO data;
    data.header = LanguageManager::data().select;
    data.question = "";
    // The popup calls back after it has closed; the screen may have left by then.
    std::weak_ptr<pf::DisplayObject> screen = viewPtr();
    // Captures only the weak pointer, not the mediator. A view that is gone locks to null, the
    // cast of null gives null, and a view still alive but off the stage is turned away too.
    data.callback = [screen](bool gallery) {
        auto object = screen.lock();
        auto* v = dynamic_cast<PictureScreenVC*>(object.get());
        if (!v || !v->isOnStage()) return;
        if (gallery) {
            v->selectFromGallery();
        } else {
            v->takePhotoWithCam();
        }
    };
    ScreenPopupEvent show(ScreenPopupEvent::SHOW_POPUP, ScreenManagerModel::CONFIRMATION, data);
    dispatch(show);
}
