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
#include "app/services/core/ad/AdLocations.hpp"
#include "app/services/core/ad/AdManager.hpp"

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
    _advertPause.cancel();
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
    _advertPause.start(AdLocations::LEVEL_COMPLETED, [this] {
        if (viewPtr()) view<NameScreenVC>().onResumeResult();
    });
}
