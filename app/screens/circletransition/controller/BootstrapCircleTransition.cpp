/*
 * Registers the overlay's view class with its mediator class in the context's mediator map, and
 * keeps no state itself.
 */
#include "app/screens/circletransition/controller/BootstrapCircleTransition.hpp"

#include "app/screens/circletransition/controller/CircleTransitionMed.hpp"
#include "app/screens/circletransition/view/CircleTransitionVC.hpp"
#include "platform/mvc/Context.hpp"

void BootstrapCircleTransition::execute() {
    context().mediatorMap().mapView<CircleTransitionVC, CircleTransitionMed>();
}
