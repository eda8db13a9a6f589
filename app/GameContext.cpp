/*
 * Queues the app's start-up as one-shot commands on a single event, STARTUP_COMPLETE, and then
 * hands over to the base context. Nothing is executed while mapping; the order of the lines
 * decides the order of the commands.
 */
#include "app/GameContext.hpp"

#include "app/StartUpCMD.hpp"
#include "app/modules/language/controller/BootstrapLanguage.hpp"
#include "app/modules/resources/controller/BootstrapResources.hpp"
#include "app/modules/screenmanager/controller/BootstrapScreenManager.hpp"
#include "app/screens/circletransition/controller/BootstrapCircleTransition.hpp"
#include "app/screens/mainmenu/controller/BootstrapMainMenu.hpp"
#include "app/screens/name/controller/BootstrapNameScreen.hpp"
#include "app/screens/palm/controller/BootstrapPalmScreen.hpp"
#include "app/screens/photo/controller/BootstrapPhotoScreen.hpp"
#include "app/screens/popups/alert/controller/BootstrapAlertPopup.hpp"
#include "app/screens/popups/board/controller/BootstrapBoardPopup.hpp"
#include "app/screens/popups/confirmation/controller/BootstrapConfirmationPopup.hpp"

void GameContext::startup() {
    // Each runs once, in this order, when start-up completes.
    auto& commands = commandMap();
    commands.mapEvent<BootstrapScreenManager>(STARTUP_COMPLETE, true);
    // Game adds the CircleTransitionVC overlay after the context's start-up, so this command comes
    // before that view.
    commands.mapEvent<BootstrapCircleTransition>(STARTUP_COMPLETE, true);
    commands.mapEvent<BootstrapMainMenu>(STARTUP_COMPLETE, true);
    commands.mapEvent<BootstrapResources>(STARTUP_COMPLETE, true);
    commands.mapEvent<BootstrapNameScreen>(STARTUP_COMPLETE, true);
    commands.mapEvent<BootstrapPalmScreen>(STARTUP_COMPLETE, true);
    commands.mapEvent<BootstrapPhotoScreen>(STARTUP_COMPLETE, true);
    commands.mapEvent<BootstrapAlertPopup>(STARTUP_COMPLETE, true);
    commands.mapEvent<BootstrapConfirmationPopup>(STARTUP_COMPLETE, true);
    commands.mapEvent<BootstrapBoardPopup>(STARTUP_COMPLETE, true);
    commands.mapEvent<BootstrapLanguage>(STARTUP_COMPLETE, true);
    // Stays last: it injects ScreenManagerModel and AssetModel, and later dispatches the change to
    // the main menu, so the modules' bootstraps have to come first.
    commands.mapEvent<StartUpCMD>(STARTUP_COMPLETE, true);
    // Called after the mappings, so that they are all in place by the time the base start-up
    // proceeds.
    pf::Context::startup();
}
