#include "app/modules/screenmanager/transitions/DissolveScreenTransition.hpp"

#include "platform/display/DisplayEngine.hpp"
#include "platform/display/Props.hpp"
#include "platform/display/StageStill.hpp"

DissolveScreenTransition::~DissolveScreenTransition() {
    if (_still) _still->removeFromParent();
}

void DissolveScreenTransition::begin() {
    if (!_new) {
        finish();
        return;
    }
    auto* engine = pf::DisplayEngine::current();
    // The still shows the canvas as it was before the new screen came.
    _new->setAlpha(0);
    if (_old && engine) _still = pf::StageStill::take(*engine);
    _new->setAlpha(1);
    if (_still && !_still->empty()) {
        _still->setName("screenChangeStill");
        engine->stage()->addChild(_still);
        // Beneath the still the new screen alone: the old one is in the picture.
        _old->setVisible(false);
        tweenThen(
            pf::props::alpha(_still), 0, _time, [this] { end(); }, pf::Transition::Linear);
    } else if (_old) {
        // No picture could be taken: the old screen itself fades out over the new one.
        tweenThen(
            pf::props::alpha(_old), 0, _time, [this] { end(); }, pf::Transition::Linear);
    } else {
        after(_time, [this] { end(); });
    }
}

void DissolveScreenTransition::end() {
    if (auto still = std::exchange(_still, nullptr)) still->removeFromParent();
    finish();
}
