#include "app/StartUpCMD.hpp"

#include "app/modules/resources/model/AssetEvent.hpp"
#include "app/modules/resources/model/AssetModel.hpp"
#include "app/modules/resources/model/EmbedAssets.hpp"
#include "app/modules/screenmanager/controller/event/ScreenChangeEvent.hpp"
#include "app/modules/screenmanager/model/ScreenList.hpp"
#include "app/modules/screenmanager/model/ScreenManagerModel.hpp"
#include "app/modules/share/NamesLink.hpp"
#include "app/modules/share/OpenNamesLinkCMD.hpp"
#include "app/modules/ui/model/GameUI.hpp"
#include "app/services/core/APIManager.hpp"
#include "platform/mvc/Context.hpp"

void StartUpCMD::prepare() {
    _screenManagerModel = inject<ScreenManagerModel>();
    _assetModel = inject<AssetModel>();
}

void StartUpCMD::execute() {
    EmbedAssets fredoka;
    // The factory's pictures come from the permanent set; the factory holds the model weakly.
    std::weak_ptr<AssetModel> assets = _assetModel;
    GameUI::getTexture(
        [assets](const std::string& name) {
            const auto model = assets.lock();
            return model ? model->getPermanentAsset(name) : nullptr;
        },
        "AssetModel.getPermanentAsset");
    _screenManagerModel->manager->setDisplay(contextView());
    // Asked for before the pictures load, so the menu is listening when they are in.
    ScreenChangeEvent mainMenu(ScreenChangeEvent::CHANGE_SCREEN, ScreenList::MAIN_MENU,
                               ScreenTransition::INSTANT);
    dispatch(mainMenu);
    // A launch link with two names opens the name test once the pictures are in.
    if (NamesLink::hasPending())
        context().commandMap().mapEvent<OpenNamesLinkCMD>(AssetEvent::PERMANENT_ASSETS_LOADED,
                                                          true);
    _assetModel->loadPermanentAssets();
    APIManager::instance().init();
}
