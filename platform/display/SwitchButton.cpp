/*
 * Swaps the texture of a single child image between two faces, driven by taps or by setOn().
 */
#include "platform/display/SwitchButton.hpp"

#include <stdexcept>

#include "platform/display/TouchEvent.hpp"

namespace pf {

SwitchButton::SwitchButton(TexturePtr onFace, TexturePtr offFace)
    : _onFace(std::move(onFace)), _offFace(std::move(offFace)) {
    if (!_onFace || !_offFace) throw std::logic_error("SwitchButton: a face cannot be null");
    _image = std::make_shared<Image>(_onFace);
    addChild(_image);
    _tapSub = onTap(*this, [this] {
        // Flipped before the event goes out, so a listener that asks isOn() gets the new state.
        setOn(!_on);
        dispatchEventWith(DisplayEvents::TRIGGERED, true);
    });
}

void SwitchButton::setOn(bool on) {
    if (on == _on) return;
    _on = on;
    _image->setTexture(on ? _onFace : _offFace);
}

}  // namespace pf
