/*
 * Shows a picture that reacts to touch and sends TRIGGERED when a press ends on or near it.
 * onTouch follows the finger through setDown, which swaps the texture or shrinks the contents;
 * releasing after sliding away triggers nothing.
 */
#include "platform/display/Button.hpp"

#include "platform/display/TouchEvent.hpp"

namespace pf {

Button::Button(TexturePtr upState, TexturePtr downState, TexturePtr disabledState)
    : _up(std::move(upState)), _down(std::move(downState)), _disabled(std::move(disabledState)) {
    // The image sits in its own sprite, so the press effect leaves the button's own scale and
    // position alone.
    _contents = std::make_shared<Sprite>();
    _image = std::make_shared<Image>(_up);
    _contents->addChild(_image);
    addChild(_contents);
    _touchSub = addEventListener(DisplayEvents::TOUCH, [this](Event& e) { onTouch(e); });
}

void Button::setEnabled(bool e) {
    if (e == _enabled) return;
    _enabled = e;
    if (_disabled) _image->setTexture(e ? _up : _disabled);
    markSceneChanged();
}

void Button::setDown(bool down) {
    if (down == _isDown) return;
    _isDown = down;
    if (_down) {
        _image->setTexture(down ? _down : _up);
    } else if (_scaleWhenDown != 1.0f) {
        // At a scale of 0.9, a picture 100 wide moves right by 0.1 * 100 / 2 = 5.
        const float s = down ? _scaleWhenDown : 1.0f;
        _contents->setScale(s);
        // Shrink about the centre.
        _contents->setPosition((1 - s) * _image->width() / 2, (1 - s) * _image->height() / 2);
    }
}

void Button::onTouch(Event& e) {
    auto* te = e.as<TouchEvent>();
    if (!te || !_enabled) return;
    switch (te->phase()) {
        case TouchPhase::Began:
            setDown(true);
            break;
        case TouchPhase::Moved: {
            // Still pressed while the finger stays near where the button takes touches.
            const Rect b = hitRect();
            // A hit area from 100 to 180 thus holds the press from 50 to 230.
            const float margin = 50;
            setDown(Rect{b.x - margin, b.y - margin, b.width + 2 * margin, b.height + 2 * margin}
                        .contains(te->touch().globalX, te->touch().globalY));
            break;
        }
        case TouchPhase::Ended: {
            // Read before setDown(false) clears it.
            const bool wasDown = _isDown;
            setDown(false);
            if (wasDown) dispatchEventWith(DisplayEvents::TRIGGERED, true);
            break;
        }
    }
}

}  // namespace pf
