// The device's gallery browser. Opened, it reports on itself, on the main thread:
// MediaEvent::SELECT with the chosen picture's item, or MediaEvent::CANCEL.
#pragma once

#include <memory>
#include <string>

#include "platform/events/EventDispatcher.hpp"

namespace pf {

class Gallery : public EventDispatcher {
public:
    // This device's gallery. On the desktop a pick gives what the media simulator has been
    // told, else the next picture of the desktop source (below); without either, browsing is
    // not possible.
    static std::shared_ptr<Gallery> create();

    // The desktop's stand-in for a gallery: a picture file, or a folder whose pictures
    // (.jpg, .jpeg, .png, in name order) are given in turn, one per pick. Empty: none.
    static void setDesktopSource(const std::string& path);
    static const std::string& desktopSource();

    // Whether browsing for pictures is possible.
    virtual bool isSupported() const = 0;
    // Opens the browser for a picture.
    virtual void browseForImage() = 0;
};

}  // namespace pf
