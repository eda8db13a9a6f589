// A frame animation: an image stepping through textures at a frame rate on the frame clock.
// Its current frame can also be set directly (the app tweens it).
#pragma once

#include <vector>

#include "platform/display/Image.hpp"
#include "platform/tween/Juggler.hpp"

namespace pf {

class MovieClip : public Image, public Animatable {
public:
    MovieClip(std::vector<TexturePtr> frames, float fps = 12.0f);

    int numFrames() const { return static_cast<int>(_frames.size()); }
    int currentFrame() const { return _current; }
    // Clamped to the frames that exist.
    void setCurrentFrame(int frame);
    float fps() const { return _fps; }
    bool isPlaying() const { return _playing; }
    bool loop() const { return _loop; }
    void setLoop(bool v) { _loop = v; }
    void play() { _playing = true; }
    void pause() { _playing = false; }
    void stop();

    void advanceTime(double seconds) override;
    double nextDue() const override;

private:
    std::vector<TexturePtr> _frames;
    float _fps;
    int _current = 0;
    double _elapsed = 0;
    bool _playing = true;
    bool _loop = true;
};

}  // namespace pf
