// A pressable picture: shows its down look (or shrinks) while pressed and dispatches
// "triggered" when a touch that began on it ends on it.
#pragma once

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Image.hpp"

namespace pf {

class Button : public DisplayObjectContainer {
public:
    explicit Button(TexturePtr upState, TexturePtr downState = nullptr,
                    TexturePtr disabledState = nullptr);

    bool enabled() const { return _enabled; }
    void setEnabled(bool e);
    // Scale of the content while pressed when there is no down look (0.9 by default; 1 = none).
    float scaleWhenDown() const { return _scaleWhenDown; }
    void setScaleWhenDown(float s) { _scaleWhenDown = s; }
    const std::shared_ptr<Image>& image() const { return _image; }
    const TexturePtr& upState() const { return _up; }
    const TexturePtr& downState() const { return _down; }
    const TexturePtr& disabledState() const { return _disabled; }

private:
    void onTouch(Event& e);
    void setDown(bool down);

    TexturePtr _up, _down, _disabled;
    std::shared_ptr<Sprite> _contents;
    std::shared_ptr<Image> _image;
    Subscription _touchSub;
    bool _enabled = true;
    bool _isDown = false;
    float _scaleWhenDown = 0.9f;
};

}  // namespace pf
