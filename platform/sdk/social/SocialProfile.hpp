// A person as the social network's profile answers describe one.
#pragma once

#include <string>

namespace pf {

struct SocialProfile {
    std::string id;
    std::string name;
    std::string email;

    bool operator==(const SocialProfile&) const = default;
};

}  // namespace pf
