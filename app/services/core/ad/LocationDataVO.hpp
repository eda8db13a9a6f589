// One advert location of the configuration: where in the app, which network, which form,
// and how often. The ad manager advances requestCounter in place.
#pragma once

#include <cstdint>
#include <string>

struct LocationDataVO {
    std::string location;
    std::string publisher;
    std::string adType;
    std::string position;
    std::int32_t frequency = 0;
    std::int32_t requestCounter = 0;
    std::int32_t timeout = 0;
};
