// Keys of the more-games networks.
#pragma once

#include <string>

class MoreGamePublishers {
public:
    static inline const std::string CHARTBOOST = "chartboost";
};
