/*
 * Plays the camera on the desktop: launch takes the simulator's prepared answer, turns it into an
 * event type and an item, and posts a task that dispatches them on the camera. The task holds the
 * camera weakly, so the caller must keep it until the answer comes. A browser build gets the web
 * camera instead.
 */
#include "platform/media/Camera.hpp"

#include "platform/device/Log.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/media/MediaEvent.hpp"
#include "platform/media/MediaSimulator.hpp"
#ifdef __EMSCRIPTEN__
#include "platform/media/web/WebPicker.hpp"
#endif

namespace pf {
namespace {

// The desktop has no camera: captures give what the media simulator has been told.
class DesktopCamera : public Camera {
public:
    // The way to build one: without the weak pointer set here, the task posted by launch would
    // find no camera and its answer would be lost.
    static std::shared_ptr<DesktopCamera> make() {
        auto camera = std::make_shared<DesktopCamera>();
        camera->_self = camera;
        return camera;
    }

    bool isSupported() const override {
        const auto& next = MediaSimulator::instance().nextCapture();
        return next && next->outcome != MediaSimulator::Outcome::Unsupported;
    }

    void launch(const std::string&) override {
        if (!isSupported()) {
            log("Camera: this device has no camera");
            return;
        }
        // isSupported has just seen a waiting answer, which the dereference relies on.
        const auto answer = *MediaSimulator::instance().takeCapture();
        // An outcome that is neither a picture nor an error is reported as a cancel, with a
        // default item.
        std::string type = MediaEvent::CANCEL;
        MediaItem item;
        if (answer.outcome == MediaSimulator::Outcome::Picture) {
            type = MediaEvent::COMPLETE;
            item = MediaItem::fromPath(answer.path);
        } else if (answer.outcome == MediaSimulator::Outcome::Error) {
            type = MediaEvent::ERROR;
        }
        // Like a real camera, it answers later, between frames.
        std::weak_ptr<DesktopCamera> weak = _self;
        MainThreadQueue::instance().post(
            [weak, type, item] {
                if (auto camera = weak.lock()) {
                    MediaEvent event(type, item);
                    camera->dispatchEvent(event);
                }
            },
            MainThreadQueue::instance().beginWork());
    }

private:
    std::weak_ptr<DesktopCamera> _self;
};

}  // namespace

std::shared_ptr<Camera> Camera::create() {
#ifdef __EMSCRIPTEN__
    return makeWebCamera();
#endif
    return DesktopCamera::make();
}

}  // namespace pf
