/*
 * Has the menu build itself once the permanent pictures are there, and answers its taps. The build
 * is reached from the asset event or straight from registration, and a flag lets just the first
 * through. A tap on a test button becomes a screen change that carries the button's position and
 * this mediator's dispatcher.
 */
#include "app/screens/mainmenu/controller/MainMenuMed.hpp"

#include "app/Game.hpp"
#include "app/GameConfig.hpp"
#include "app/modules/resources/model/AssetEvent.hpp"
#include "app/modules/resources/model/AssetModel.hpp"
#include "app/modules/screenmanager/controller/event/ScreenChangeEvent.hpp"
#include "app/modules/screenmanager/model/ScreenList.hpp"
#include "app/modules/screenmanager/transitions/CircleTransitionParams.hpp"
#include "app/screens/mainmenu/view/MainMenuVC.hpp"
#include "app/services/core/APIManager.hpp"
#include "app/services/core/ad/AdManager.hpp"
#include "platform/device/Log.hpp"
#include "platform/display/DisplayEngine.hpp"

void MainMenuMed::onRegister() {
    pf::log("main menu med");
    addContextListener(AssetEvent::PERMANENT_ASSETS_LOADED, [this](pf::Event&) {
        addContent();
        if (auto* engine = pf::DisplayEngine::current()) {
            if (auto game = std::dynamic_pointer_cast<Game>(engine->root())) game->hideLoading();
        }
    });
    // The button is looked up at the tap, not here: it is null until the content is built, and
    // stays null without its picture.
    addViewListener(MainMenuVC::NAME_CLICKED, [this](pf::Event&) {
        startTest(ScreenList::NAME, view<MainMenuVC>().nameBtn);
    });
    addViewListener(MainMenuVC::PALM_CLICKED, [this](pf::Event&) {
        startTest(ScreenList::PALM, view<MainMenuVC>().palmBtn);
    });
    addViewListener(MainMenuVC::CAMERA_CLICKED, [this](pf::Event&) {
        startTest(ScreenList::PHOTO, view<MainMenuVC>().cameraBtn);
    });
    addViewListener(MainMenuVC::MORE_GAME, [](pf::Event&) { APIManager::instance().openStore(); });
    // Registered after the loading: nothing more will be announced, so build now.
    if (GameConfig::permanentAssetsLoaded) addContent();
    APIManager::instance().adManager().toggleVisibility(true);
}

void MainMenuMed::addContent() {
    // Built once per view, whichever of the two ways comes first.
    if (_contentAdded) return;
    // Set before the build, which ends by announcing that the content is ready; a call arriving
    // from there finds it set.
    _contentAdded = true;
    view<MainMenuVC>().addContent(inject<AssetModel>());
}

void MainMenuMed::startTest(const std::string& screenName,
                            const std::shared_ptr<pf::Button>& button) {
    APIManager::instance().adManager().toggleVisibility(false);
    CircleTransitionParams params;
    params.dispatch = dispatcher();
    // The button's pivot is its middle, so this is the circle's centre: a button 100 high on a
    // caption at 700 has y 650.
    params.x = button ? button->x() : 0;
    params.y = button ? button->y() : 0;
    params.time = 0.5;
    ScreenChangeEvent change(ScreenChangeEvent::CHANGE_SCREEN, screenName, ScreenTransition::CIRCLE,
                             params);
    dispatch(change);
}
