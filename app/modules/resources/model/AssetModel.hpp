// The permanent picture set: loaded once from the install folder and kept for the app's life.
// Announces the end of the loading on the context's bus and in GameConfig.
#pragma once

#include <memory>

#include "app/modules/resources/model/IAssetModel.hpp"
#include "platform/display/AssetStore.hpp"

namespace pf {
class Context;
}

class AssetModel : public IAssetModel {
public:
    explicit AssetModel(pf::Context& context);
    ~AssetModel() override;

    // Starts loading the folder "permanentassets". When everything is in: the debug line
    // "permanent assets loaded.", then "AssetModel_PermanentAssetsLoaded" on the bus, then
    // GameConfig::permanentAssetsLoaded. A file that cannot be read is logged by the store
    // with its path, and the loading then never completes.
    void loadPermanentAssets();

    pf::TexturePtr getPermanentAsset(const std::string& name) const override;
    std::vector<pf::TexturePtr> getPermanentAssets(const std::string& prefix) const override;

private:
    pf::AssetStore& store() const;
    void onProgress(double fraction);

    pf::Context& _context;
    // Created on first use.
    mutable std::unique_ptr<pf::AssetStore> _store;
};
