// A two-faced switch: shows its on face or its off face; a tap (a touch that began on it and
// ends on it) flips it and then dispatches "triggered". It starts on.
#pragma once

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Image.hpp"

namespace pf {

class SwitchButton : public DisplayObjectContainer {
public:
    SwitchButton(TexturePtr onFace, TexturePtr offFace);

    bool isOn() const { return _on; }
    void setOn(bool on);
    const TexturePtr& onFace() const { return _onFace; }
    const TexturePtr& offFace() const { return _offFace; }
    const std::shared_ptr<Image>& image() const { return _image; }

private:
    TexturePtr _onFace, _offFace;
    std::shared_ptr<Image> _image;
    Subscription _tapSub;
    bool _on = true;
};

}  // namespace pf
