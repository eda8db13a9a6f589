// What the camera and the gallery report: a picture taken or chosen (with its item), a
// cancelled capture or pick, or a camera error.
#pragma once

#include <string>

#include "platform/events/Event.hpp"
#include "platform/media/MediaItem.hpp"

namespace pf {

class MediaEvent : public Event {
public:
    // The camera took a picture.
    static inline const std::string COMPLETE = "MediaEvent_Complete";
    // The gallery's user chose a picture.
    static inline const std::string SELECT = "MediaEvent_Select";
    // The user closed the camera or the gallery without a picture.
    static inline const std::string CANCEL = "MediaEvent_Cancel";
    // The camera could not take a picture.
    static inline const std::string ERROR = "MediaEvent_Error";

    explicit MediaEvent(const std::string& type, MediaItem item = {})
        : Event(type, false), _item(std::move(item)) {}

    const MediaItem& item() const { return _item; }

private:
    MediaItem _item;
};

}  // namespace pf
