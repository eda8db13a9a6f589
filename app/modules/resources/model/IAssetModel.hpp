// What views may read from the permanent picture set.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/display/Texture.hpp"
#include "platform/events/Subscription.hpp"

class IAssetModel {
public:
    virtual ~IAssetModel() = default;
    // The picture of that name, or nullptr when the set has none.
    virtual pf::TexturePtr getPermanentAsset(const std::string& name) const = 0;
    // Every picture whose name begins with the prefix, in name order ignoring letter case.
    virtual std::vector<pf::TexturePtr> getPermanentAssets(const std::string& prefix) const = 0;
    // Calls `ready` once the pictures whose names begin with the prefix can be drawn, where
    // some arrive only after the start (pages streamed in); at once where all are there.
    [[nodiscard]] virtual pf::Subscription whenArrived(const std::string& prefix,
                                                       std::function<void()> ready) const {
        (void)prefix;
        if (ready) ready();
        return {};
    }
};
