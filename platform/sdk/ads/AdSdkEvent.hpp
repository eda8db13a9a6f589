// A notification of one of our advert network layers: its type, plus the detail some carry
// (a failure's reason, a network location name, a video's watched time and length).
#pragma once

#include <string>
#include <utility>

#include "platform/events/Event.hpp"

namespace pf {

class AdSdkEvent : public Event {
public:
    explicit AdSdkEvent(const std::string& type, std::string detail = {}, double watched = 0,
                        double length = 0)
        : Event(type), _detail(std::move(detail)), _watched(watched), _length(length) {}

    const std::string& detail() const { return _detail; }
    double watched() const { return _watched; }
    double length() const { return _length; }

private:
    std::string _detail;
    double _watched;
    double _length;
};

}  // namespace pf
