#include "app/StartUpCMD.hpp"

#include "app/modules/resources/model/AssetModel.hpp"
#include "app/modules/resources/model/EmbedAssets.hpp"
#include "app/modules/screenmanager/controller/event/ScreenChangeEvent.hpp"
#include "app/modules/screenmanager/model/ScreenList.hpp"
#include "app/modules/screenmanager/model/ScreenManagerModel.hpp"
#include "app/services/core/APIManager.hpp"
#include "platform/mvc/Context.hpp"

void StartUpCMD::prepare() {
    _screenManagerModel = inject<ScreenManagerModel>();
    _assetModel = inject<AssetModel>();
}

void StartUpCMD::execute() {
    EmbedAssets fredoka;
    _screenManagerModel->manager->setDisplay(contextView());
    // Asked for before the pictures load, so the menu is listening when they are in.
    ScreenChangeEvent mainMenu(ScreenChangeEvent::CHANGE_SCREEN, ScreenList::MAIN_MENU,
                               ScreenTransition::INSTANT);
    dispatch(mainMenu);
    _assetModel->loadPermanentAssets();
    APIManager::instance().init();
}
