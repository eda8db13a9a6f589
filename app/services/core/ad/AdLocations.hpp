// Names of the places in the app where an advert may be shown.
#pragma once

#include <string>

class AdLocations {
public:
    static inline const std::string START = "gameStart";
    static inline const std::string LEVEL_START = "levelStart";
    static inline const std::string LEVEL_COMPLETED = "levelCompleted";
    static inline const std::string SKIP_GAME = "skipGame";
    static inline const std::string GET_MORE_COIN = "getMoreCoin";
};
