/*
 * Ties the photo screen's view type to its mediator type in the context's mediator map.
 */
#include "app/screens/photo/controller/BootstrapPhotoScreen.hpp"

#include "app/screens/photo/controller/PhotoScreenMed.hpp"
#include "app/screens/photo/view/PhotoScreenVC.hpp"
#include "platform/mvc/Context.hpp"

void BootstrapPhotoScreen::execute() {
    context().mediatorMap().mapView<PhotoScreenVC, PhotoScreenMed>();
}
