// Base of every screen and popup: reports when its content is built, and is told when it has
// entered or left the screen.
#pragma once

#include <string>

#include "platform/display/DisplayObjectContainer.hpp"

class ScreenBase : public pf::Sprite {
public:
    static inline const std::string ON_CONTENT_READY = "ScreenBase_OnContentReady";

    // The stage was resized to w × h device pixels.
    virtual void resize(int w, int h);
    virtual void didEnterScene() {}
    virtual void didExitScene() {}
    virtual bool isAssetsReady() { return true; }
    virtual void loadAssets() {}

protected:
    // Raised once the content is built.
    void contentReady() { dispatchEventWith(ON_CONTENT_READY); }
};

// Marks a screen whose name is remembered for restoring after the app was closed.
class ISavableScreen {
public:
    virtual ~ISavableScreen() = default;
};
