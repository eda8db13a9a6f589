// The device's camera interface for still pictures. Launched, it reports on itself, on the
// main thread: MediaEvent::COMPLETE with the picture's item, MediaEvent::CANCEL, or
// MediaEvent::ERROR.
#pragma once

#include <memory>
#include <string>

#include "platform/events/EventDispatcher.hpp"

namespace pf {

class Camera : public EventDispatcher {
public:
    // This device's camera interface. On the desktop there is no camera: it reports none,
    // unless the media simulator has been told what the next capture gives.
    static std::shared_ptr<Camera> create();

    // Whether the device has a camera interface to launch.
    virtual bool isSupported() const = 0;
    // Opens the camera for a picture of the media type ("image" for a still picture).
    virtual void launch(const std::string& mediaType) = 0;
};

}  // namespace pf
