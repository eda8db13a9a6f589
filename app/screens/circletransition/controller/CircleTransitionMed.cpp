/*
 * Connects the circle transition overlay to the context. Close and open events start the matching
 * mask tween at the event's point, and the view is initialized with the asset model once the
 * permanent assets are loaded.
 */
#include "app/screens/circletransition/controller/CircleTransitionMed.hpp"

#include "app/GameConfig.hpp"
#include "app/modules/resources/model/AssetEvent.hpp"
#include "app/modules/resources/model/AssetModel.hpp"
#include "app/screens/circletransition/controller/event/CircleTransitionEvent.hpp"
#include "app/screens/circletransition/view/CircleTransitionVC.hpp"

void CircleTransitionMed::onRegister() {
    addContextListener<CircleTransitionEvent>(
        CircleTransitionEvent::CLOSE, [this](CircleTransitionEvent& e) {
            view<CircleTransitionVC>().tweenMaskClose(e.x(), e.y());
        });
    addContextListener<CircleTransitionEvent>(
        CircleTransitionEvent::OPEN, [this](CircleTransitionEvent& e) {
            view<CircleTransitionVC>().tweenMaskOpen(e.x(), e.y());
        });
    addContextListener<CircleTransitionEvent>(CircleTransitionEvent::SET_COORDINATE,
                                              [this](CircleTransitionEvent& e) {
                                                  // Only stores the point in the view; no tween is
                                                  // started here.
                                                  auto& v = view<CircleTransitionVC>();
                                                  v.xPoint = e.x();
                                                  v.yPoint = e.y();
                                              });
    // Covers a mediator registered before loading ends; the flag check below covers the one
    // registered after it.
    addContextListener(AssetEvent::PERMANENT_ASSETS_LOADED, [this](pf::Event&) { initialize(); });
    // Registered after the loading: nothing more will be announced, so build now.
    if (GameConfig::permanentAssetsLoaded) initialize();
}

void CircleTransitionMed::initialize() {
    // The asset model is fetched only now, when the assets are known to be loaded, and not at
    // registration.
    view<CircleTransitionVC>().initialize(inject<AssetModel>());
}
