// Folders of the install directory that hold pictures.
#pragma once

#include <string>

class AssetUrls {
public:
    static inline const std::string PERMANENT_ASSETS_PATH = "permanentassets";
};
