/*
 * Pairs the palm screen's view class with its mediator class in the context's mediator map.
 */
#include "app/screens/palm/controller/BootstrapPalmScreen.hpp"

#include "app/screens/palm/controller/PalmScreenMed.hpp"
#include "app/screens/palm/view/PalmScreenVC.hpp"
#include "platform/mvc/Context.hpp"

void BootstrapPalmScreen::execute() {
    context().mediatorMap().mapView<PalmScreenVC, PalmScreenMed>();
}
