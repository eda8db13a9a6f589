/*
 * Listens to the view under the event names that the view's own kind supplies, then initializes
 * it. Again and Back leave through a circle transition, a refused picture or share opens an alert,
 * and a slot tap opens a choice popup whose answer goes back to the view. When the view announces
 * its result, the advert pause runs first and its callback lets the view resume.
 */
#include "app/screens/palm/controller/PictureScreenMed.hpp"

#include "app/modules/language/model/LanguageManager.hpp"
#include "app/modules/resources/model/AssetModel.hpp"
#include "app/modules/screenmanager/controller/event/ScreenChangeEvent.hpp"
#include "app/modules/screenmanager/controller/event/ScreenPopupEvent.hpp"
#include "app/modules/screenmanager/model/ScreenList.hpp"
#include "app/modules/screenmanager/model/ScreenManagerModel.hpp"
#include "app/modules/screenmanager/transitions/CircleTransitionParams.hpp"
#include "app/modules/screenmanager/transitions/ScreenTransition.hpp"
#include "app/screens/palm/view/PictureScreenVC.hpp"
#include "app/screens/popups/alert/model/PopupAlertDataVO.hpp"
#include "app/screens/popups/confirmation/model/PopupConfirmationDataVO.hpp"
#include "app/services/core/ad/AdLocations.hpp"
#include "app/services/core/ad/AdManager.hpp"

PictureScreenMed::PictureScreenMed(std::string screen) : _screen(std::move(screen)) {}

void PictureScreenMed::onRegister() {
    auto& v = view<PictureScreenVC>();
    const auto& events = v.kind().events;
    addViewListener(events.testCompleted, [](pf::Event&) {});
    // Again asks for this same screen, with the circle centred on the middle of the view.
    addViewListener(events.againClicked, [this](pf::Event&) {
        auto& screen = view<PictureScreenVC>();
        changeScreen(_screen, screen.width() / 2, screen.height() / 2);
    });
    addViewListener(events.backClicked, [this](pf::Event&) {
        const auto& back = *view<PictureScreenVC>().backBtnTf;
        // The circle is centred on the Back label: a label at x 192 that is 256 wide gives 320.
        changeScreen(ScreenList::MAIN_MENU, back.x() + back.width() / 2,
                     back.y() + back.height() / 2);
    });
    addViewListener(events.facebookNotSupported, [this](pf::Event&) {
        showAlert(LanguageManager::data().facebookNotSupported);
    });
    addViewListener(events.imageNotSupported,
                    [this](pf::Event&) { showAlert(LanguageManager::data().imageNotSupported); });
    addViewListener(events.cameraClicked, [this](pf::Event&) { showSourceChoice(); });
    addViewListener(events.willShowResult, [this](pf::Event&) { startAdvertPause(); });
    // Comes after the listeners, so an event dispatched while the view is being built is already
    // heard.
    v.initialize(inject<AssetModel>());
}

void PictureScreenMed::onRemove() {
    // The pause's callback holds this mediator's bare pointer, so it must not run after removal.
    _advertPause.cancel();
}

void PictureScreenMed::changeScreen(const std::string& screen, double x, double y) {
    CircleTransitionParams params;
    params.dispatch = dispatcher();
    params.x = x;
    params.y = y;
    params.time = 0.5;
    ScreenChangeEvent change(ScreenChangeEvent::CHANGE_SCREEN, screen, ScreenTransition::CIRCLE,
                             params);
    dispatch(change);
}

void PictureScreenMed::showAlert(const std::string& alert) {
    PopupAlertDataVO data;
    data.header = LanguageManager::data().warning;
    data.alert = alert;
    ScreenPopupEvent show(ScreenPopupEvent::SHOW_POPUP, ScreenManagerModel::ALERT, data);
    dispatch(show);
}

void PictureScreenMed::showSourceChoice() {
    PopupConfirmationDataVO data;
    data.header = LanguageManager::data().select;
    data.question = "";
    // The popup calls back after it has closed; the screen may have left by then.
    std::weak_ptr<pf::DisplayObject> screen = viewPtr();
    data.callback = [screen](bool gallery) {
        auto object = screen.lock();
        auto* v = dynamic_cast<PictureScreenVC*>(object.get());
        // A view that is gone, of another class or off the stage makes the answer do nothing.
        // Holding it weakly also keeps the popup from prolonging the screen's life.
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

void PictureScreenMed::startAdvertPause() {
    _advertPause.start(AdLocations::LEVEL_COMPLETED, [this] {
        // The view is looked up when the pause ends, not captured at its start, because it may
        // have gone in between.
        if (viewPtr()) view<PictureScreenVC>().onResumeResult();
    });
}
