#include "app/screens/name/controller/NameScreenMed.hpp"

#include "app/modules/language/model/LanguageManager.hpp"
#include "app/modules/resources/model/AssetModel.hpp"
#include "app/modules/screenmanager/controller/event/ScreenChangeEvent.hpp"
#include "app/modules/screenmanager/controller/event/ScreenPopupEvent.hpp"
#include "app/modules/screenmanager/model/ScreenList.hpp"
#include "app/modules/screenmanager/model/ScreenManagerModel.hpp"
#include "app/modules/screenmanager/transitions/CircleTransitionParams.hpp"
#include "app/modules/screenmanager/transitions/ScreenTransition.hpp"
#include "app/screens/name/view/NameScreenVC.hpp"
#include "app/screens/popups/alert/model/PopupAlertDataVO.hpp"
#include "app/services/core/APIManager.hpp"
#include "app/services/core/ad/AdLocations.hpp"
#include "app/services/core/ad/AdManager.hpp"
#include "app/services/core/ad/AdsModelEvent.hpp"

void NameScreenMed::onRegister() {
    addViewListener(NameScreenVC::TEST_COMPLETED, [](pf::Event&) {});
    addViewListener(NameScreenVC::AGAIN_CLICKED, [this](pf::Event&) {
        auto& v = view<NameScreenVC>();
        changeScreen(ScreenList::NAME, v.width() / 2, v.height() / 2);
    });
    addViewListener(NameScreenVC::BACK_CLICKED, [this](pf::Event&) {
        const auto& back = *view<NameScreenVC>().backBtnTf;
        changeScreen(ScreenList::MAIN_MENU, back.x() + back.width() / 2,
                     back.y() + back.height() / 2);
    });
    addViewListener(NameScreenVC::FACEBOOK_NOT_SUPPORTED, [this](pf::Event&) {
        const auto& lang = LanguageManager::data();
        PopupAlertDataVO data;
        data.header = lang.warning;
        data.alert = lang.facebookNotSupported;
        ScreenPopupEvent show(ScreenPopupEvent::SHOW_POPUP, ScreenManagerModel::ALERT, data);
        dispatch(show);
    });
    addViewListener(NameScreenVC::WILL_SHOW_RESULT, [this](pf::Event&) { startAdvertPause(); });
    view<NameScreenVC>().initialize(inject<AssetModel>());
}

void NameScreenMed::onRemove() {
    _advertSubs.clear();
}

void NameScreenMed::changeScreen(const std::string& screen, double x, double y) {
    CircleTransitionParams params;
    params.dispatch = dispatcher();
    params.x = x;
    params.y = y;
    params.time = 0.5;
    ScreenChangeEvent change(ScreenChangeEvent::CHANGE_SCREEN, screen, ScreenTransition::CIRCLE,
                             params);
    dispatch(change);
}

void NameScreenMed::startAdvertPause() {
    // Listening starts before the request: a frequency limit or a request that brings no
    // advert is reported from inside showAd. A pause already listening is not doubled.
    if (_advertSubs.empty()) {
        auto& hub = APIManager::dispatcher;
        // An interstitial on screen: keep waiting for its hide.
        _advertSubs.push_back(
            hub.addEventListener(AdsModelEvent::INTERSTIAL_SHOW, [](pf::Event&) {}));
        for (const auto* type : {&AdsModelEvent::INTERSTIAL_HIDE, &AdsModelEvent::INTERSTIAL_FAIL,
                                 &AdsModelEvent::FREQUENCY_LIMIT, &AdsModelEvent::REQUEST_DONE}) {
            _advertSubs.push_back(
                hub.addEventListener(*type, [this](pf::Event&) { endAdvertPause(); }));
        }
    }
    APIManager::instance().adManager().showAd(AdLocations::LEVEL_COMPLETED);
}

void NameScreenMed::endAdvertPause() {
    // Later events of the same request find nobody listening.
    _advertSubs.clear();
    if (viewPtr()) view<NameScreenVC>().onResumeResult();
}
