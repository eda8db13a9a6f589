/*
 * Turns elapsed seconds into a frame index and shows that frame's texture through Image. Both
 * setCurrentFrame and advanceTime swap textures without resizing, so the first frame's size stays.
 */
#include "platform/display/MovieClip.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pf {

MovieClip::MovieClip(std::vector<TexturePtr> frames, float fps)
    : Image(frames.empty() ? nullptr : frames.front()),
      _frames(std::move(frames)),
      _fps(fps > 0 ? fps : 12.0f) {}

void MovieClip::setCurrentFrame(int frame) {
    if (_frames.empty()) return;
    frame = std::clamp(frame, 0, numFrames() - 1);
    if (frame == _current) return;
    _current = frame;
    // Time moves to the frame's start: frame 6 at 12 fps gives 0.5 s.
    _elapsed = frame / static_cast<double>(_fps);
    setTexture(_frames[static_cast<std::size_t>(frame)], false);
}

void MovieClip::stop() {
    _playing = false;
    setCurrentFrame(0);
}

void MovieClip::advanceTime(double seconds) {
    if (!_playing || _frames.size() < 2 || seconds <= 0) return;
    const double total = numFrames() / static_cast<double>(_fps);
    _elapsed += seconds;
    if (_elapsed >= total) {
        if (_loop) {
            // Keeps the remainder: with ten frames at 10 fps, 2.35 s becomes 0.35 s, frame 3.
            _elapsed = std::fmod(_elapsed, total);
        } else {
            _elapsed = total;
            _playing = false;
        }
    }
    // A finished clip has _elapsed equal to total, which is one past the last frame without the
    // min.
    const int frame = std::min(numFrames() - 1, static_cast<int>(_elapsed * _fps));
    if (frame != _current) {
        _current = frame;
        setTexture(_frames[static_cast<std::size_t>(frame)], false);
    }
}

double MovieClip::nextDue() const {
    if (!_playing || _frames.size() < 2) return std::numeric_limits<double>::infinity();
    return std::max(0.0, (_current + 1) / static_cast<double>(_fps) - _elapsed);
}

}  // namespace pf
