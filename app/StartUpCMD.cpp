#include "app/StartUpCMD.hpp"

#include "app/modules/resources/model/AssetModel.hpp"
#include "app/modules/resources/model/EmbedAssets.hpp"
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
    _assetModel->loadPermanentAssets();
    APIManager::instance().init();
}
