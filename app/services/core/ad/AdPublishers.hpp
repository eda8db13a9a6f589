// Keys of the advert network adapters in the ad manager; "none" means no advert.
#pragma once

#include <string>

class AdPublishers {
public:
    static inline const std::string ADMOB = "admob";
    static inline const std::string CHARTBOOST = "chartboost";
    static inline const std::string VUNGLE = "vungle";
    static inline const std::string HEYZAP = "heyzap";
    static inline const std::string NONE = "none";
};
