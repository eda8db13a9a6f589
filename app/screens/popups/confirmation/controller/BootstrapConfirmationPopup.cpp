/*
 * Pairs the confirmation's view class with its mediator class in the context's mediator map, so
 * neither has to create the other.
 */
#include "app/screens/popups/confirmation/controller/BootstrapConfirmationPopup.hpp"

#include "app/screens/popups/confirmation/controller/PopupConfirmationMed.hpp"
#include "app/screens/popups/confirmation/view/PopupConfirmationVC.hpp"
#include "platform/mvc/Context.hpp"

void BootstrapConfirmationPopup::execute() {
    context().mediatorMap().mapView<PopupConfirmationVC, PopupConfirmationMed>();
}
