/*
 * Pairs the menu view with its mediator in the context's map; it creates neither itself.
 */
#include "app/screens/mainmenu/controller/BootstrapMainMenu.hpp"

#include "app/screens/mainmenu/controller/MainMenuMed.hpp"
#include "app/screens/mainmenu/view/MainMenuVC.hpp"
#include "platform/mvc/Context.hpp"

void BootstrapMainMenu::execute() {
    context().mediatorMap().mapView<MainMenuVC, MainMenuMed>();
}
