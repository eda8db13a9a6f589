/*
 * Pairs the alert's view class with its mediator class in the context's mediator map, so neither
 * has to create the other.
 */
#include "app/screens/popups/alert/controller/BootstrapAlertPopup.hpp"

#include "app/screens/popups/alert/controller/PopupAlertMed.hpp"
#include "app/screens/popups/alert/view/PopupAlertVC.hpp"
#include "platform/mvc/Context.hpp"

void BootstrapAlertPopup::execute() {
    context().mediatorMap().mapView<PopupAlertVC, PopupAlertMed>();
}
