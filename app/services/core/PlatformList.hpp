// The platform names that the service library tells apart (QuentaConfig::platform).
#pragma once

#include <string>

class PlatformList {
public:
    static inline const std::string IOS = "ios";
    static inline const std::string ANDROID = "android";
};
