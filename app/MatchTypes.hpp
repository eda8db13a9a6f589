// The names of the three love tests.
#pragma once

#include <string>

class MatchTypes {
public:
    static inline const std::string NAME = "name";
    static inline const std::string PALM = "palm";
    static inline const std::string PHOTO = "photo";
};
