/*
 * Pairs the name test's view with its mediator in the context's map; it creates neither itself.
 */
#include "app/screens/name/controller/BootstrapNameScreen.hpp"

#include "app/screens/name/controller/NameScreenMed.hpp"
#include "app/screens/name/view/NameScreenVC.hpp"
#include "platform/mvc/Context.hpp"

void BootstrapNameScreen::execute() {
    context().mediatorMap().mapView<NameScreenVC, NameScreenMed>();
}
