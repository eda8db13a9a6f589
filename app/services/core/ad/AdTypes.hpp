// The forms an advert location can take.
#pragma once

#include <string>

class AdTypes {
public:
    static inline const std::string BANNER = "banner";
    static inline const std::string INTERSTITIAL = "interstitial";
    static inline const std::string VIDEO = "video";
};
