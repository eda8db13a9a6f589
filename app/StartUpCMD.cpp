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
#include "platform/device/BootSteps.hpp"
#include "platform/mvc/Context.hpp"

void StartUpCMD::prepare() {
    _screenManagerModel = inject<ScreenManagerModel>();
    _assetModel = inject<AssetModel>();
}

void StartUpCMD::execute() {
    // The factory's pictures come from the permanent set; the factory holds the model weakly.
    std::weak_ptr<AssetModel> assets = _assetModel;
    GameUI::getTexture(
        [assets](const std::string& name) {
            const auto model = assets.lock();
            return model ? model->getPermanentAsset(name) : nullptr;
        },
        "AssetModel.getPermanentAsset");
    // The screen layers go in now, under the circle transition's overlay that follows.
    _screenManagerModel->manager->setDisplay(contextView());
    // The rest comes in steps of the start, in this order (in a browser, each in a turn of the
    // loop of its own). The context lives as long as its view: a step with the view gone does
    // nothing.
    std::weak_ptr<pf::DisplayObject> view = contextView().shared_from_this();
    pf::Context* context = &this->context();
    // The pictures first: they load on threads meanwhile, and say they are in no sooner than
    // the loop's next turn after the start, when the menu is listening.
    pf::BootSteps::next([view, context, assets] {
        if (view.expired()) return;
        // A launch link with two names opens the name test once the pictures are in.
        if (NamesLink::hasPending())
            context->commandMap().mapEvent<OpenNamesLinkCMD>(AssetEvent::PERMANENT_ASSETS_LOADED,
                                                             true);
        if (const auto model = assets.lock()) model->loadPermanentAssets();
    });
    pf::BootSteps::next([view] {
        if (!view.expired()) EmbedAssets{};  // the app's font, registered
    });
    pf::BootSteps::next([view, context] {
        if (view.expired()) return;
        ScreenChangeEvent mainMenu(ScreenChangeEvent::CHANGE_SCREEN, ScreenList::MAIN_MENU,
                                   ScreenTransition::INSTANT);
        context->dispatch(mainMenu);
    });
    pf::BootSteps::next([view] {
        if (!view.expired()) APIManager::instance().init();
    });
}
