// The names analytics adapters are registered under.
#pragma once

#include <string>

class AnalyticsList {
public:
    static inline const std::string GAME_ANALYTICS = "gameAnalytics";
    static inline const std::string GOOGLE_ANALYTICS = "googleAnalytics";
    // A name without an adapter.
    static inline const std::string FLURRY = "flurry";
};
