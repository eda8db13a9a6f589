// What views may read from the permanent picture set.
#pragma once

#include <string>
#include <vector>

#include "platform/display/Texture.hpp"

class IAssetModel {
public:
    virtual ~IAssetModel() = default;
    // The picture of that name, or nullptr when the set has none.
    virtual pf::TexturePtr getPermanentAsset(const std::string& name) const = 0;
    // Every picture whose name begins with the prefix, in name order ignoring letter case.
    virtual std::vector<pf::TexturePtr> getPermanentAssets(const std::string& prefix) const = 0;
};
