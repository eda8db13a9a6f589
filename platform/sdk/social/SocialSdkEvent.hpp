// A notification of the social layer: its type, plus what some carry (the Graph path and the
// people of a raw answer, the reason of a failure).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/events/Event.hpp"
#include "platform/sdk/social/SocialProfile.hpp"

namespace pf {

class SocialSdkEvent : public Event {
public:
    explicit SocialSdkEvent(const std::string& type, std::string message = {})
        : Event(type), _message(std::move(message)) {}
    SocialSdkEvent(const std::string& type, std::string graphPath,
                   std::optional<std::vector<SocialProfile>> people)
        : Event(type), _graphPath(std::move(graphPath)), _people(std::move(people)) {}

    const std::string& message() const { return _message; }
    const std::string& graphPath() const { return _graphPath; }
    // Unset when the answer carries no list of people.
    const std::optional<std::vector<SocialProfile>>& people() const { return _people; }

private:
    std::string _message;
    std::string _graphPath;
    std::optional<std::vector<SocialProfile>> _people;
};

}  // namespace pf
