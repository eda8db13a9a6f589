/*
 * Connects a test view to the application: the view's events become screen changes, alerts or an
 * advert pause, and the view is built once its pictures are ready. onRegister() adds the listeners
 * first and asks for the pictures last, so nothing raised during building is missed. The result
 * takes a round trip: willShowResult starts the pause, whose end calls onResumeResult() on the
 * view. onRemove() drops both waits, the one for pictures and the one for the advert.
 */
#include "app/screens/testscreen/controller/TestScreenMed.hpp"

#include "app/modules/language/model/LanguageManager.hpp"
#include "app/modules/resources/model/AssetModel.hpp"
#include "app/modules/screenmanager/controller/event/ScreenChangeEvent.hpp"
#include "app/modules/screenmanager/controller/event/ScreenPopupEvent.hpp"
#include "app/modules/screenmanager/model/ScreenList.hpp"
#include "app/modules/screenmanager/model/ScreenManagerModel.hpp"
#include "app/modules/screenmanager/transitions/CircleTransitionParams.hpp"
#include "app/modules/screenmanager/transitions/ScreenTransition.hpp"
#include "app/screens/popups/alert/model/PopupAlertDataVO.hpp"
#include "app/screens/testscreen/view/TestScreenVC.hpp"
#include "app/services/core/APIManager.hpp"
#include "app/services/core/ad/AdLocations.hpp"
#include "app/services/core/ad/AdManager.hpp"
#include "app/services/social/Facebook.hpp"

TestScreenMed::TestScreenMed(std::string screen) : _screen(std::move(screen)) {}

void TestScreenMed::onRegister() {
    auto& v = view<TestScreenVC>();
    const auto& events = v.events();
    addViewListener(events.testCompleted, [](pf::Event&) {});
    addViewListener(events.againClicked, [this](pf::Event&) {
        auto& screen = view<TestScreenVC>();
        changeScreen(_screen, screen.width() / 2, screen.height() / 2);
    });
    // The circle is centred on the Back text: a box at x 192 that is 256 wide gives 192 + 128 =
    // 320.
    addViewListener(events.backClicked, [this](pf::Event&) {
        const auto& back = *view<TestScreenVC>().backBtnTf;
        changeScreen(ScreenList::MAIN_MENU, back.x() + back.width() / 2,
                     back.y() + back.height() / 2);
    });
    addViewListener(events.facebookNotSupported, [this](pf::Event&) {
        showAlert(LanguageManager::data().facebookNotSupported);
    });
    // This event comes from the shared service dispatcher and not from the view, so its
    // subscription is held in a member of its own.
    _shareSub = APIManager::dispatcher.addEventListener(
        Facebook::SHARE_NOT_SUPPORTED,
        [this](pf::Event&) { showAlert(LanguageManager::data().facebookNotSupported); });
    addViewListener(TestScreenVC::CARD_SAVED, [this](pf::Event&) {
        PopupAlertDataVO data;
        data.header = ResultCard::SAVED_HEADER;
        // The event carries no path; the view stores it before raising CARD_SAVED, so it can be
        // read back here.
        data.alert = view<TestScreenVC>().cardSavedPath();
        ScreenPopupEvent show(ScreenPopupEvent::SHOW_POPUP, ScreenManagerModel::ALERT, data);
        dispatch(show);
    });
    addViewListener(events.willShowResult, [this](pf::Event&) { startAdvertPause(); });
    addInputListeners();
    // Built once its pictures can be drawn: a screen asked for before they are decoded waits
    // for them (its transition with it) instead of showing without them.
    auto assets = inject<AssetModel>();
    _picturesReady = assets->whenScreenReady(
        _screen, [this, assets] {
            view<TestScreenVC>().initialize(assets);
            viewBuilt();
        });
}

void TestScreenMed::onRemove() {
    // Pictures that become ready late must not build a view that has already left.
    _picturesReady.reset();
    _advertPause.cancel();
}

void TestScreenMed::changeScreen(const std::string& screen, double x, double y) {
    CircleTransitionParams params;
    params.dispatch = dispatcher();
    params.x = x;
    params.y = y;
    params.time = 0.5;
    ScreenChangeEvent change(ScreenChangeEvent::CHANGE_SCREEN, screen, ScreenTransition::CIRCLE,
                             params);
    dispatch(change);
}

void TestScreenMed::showAlert(const std::string& alert) {
    PopupAlertDataVO data;
    data.header = LanguageManager::data().warning;
    data.alert = alert;
    ScreenPopupEvent show(ScreenPopupEvent::SHOW_POPUP, ScreenManagerModel::ALERT, data);
    dispatch(show);
}

void TestScreenMed::startAdvertPause() {
    // The view is looked up again when the pause ends, since it may have gone in the meantime.
    _advertPause.start(AdLocations::LEVEL_COMPLETED, [this] {
        if (viewPtr()) view<TestScreenVC>().onResumeResult();
    });
}
