// The permanent picture set: loaded once from the install folder and kept for the app's life.
// Announces the end of the loading on the context's bus and in GameConfig. The announcement
// means that every picture is there by name and that the main menu's can be drawn; the other
// screens' pixels follow (decoded when a screen needs them, and in a window ahead of need),
// and a screen that needs them first waits for them through `whenScreenReady`.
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

    // Starts loading the folder "permanentassets" (its set for the screen's density). When
    // every page is checked and the menu's pictures are in: the debug line "permanent assets
    // loaded.", then "AssetModel_PermanentAssetsLoaded" on the bus, then
    // GameConfig::permanentAssetsLoaded. A file that cannot be read is logged by the store
    // with its path, and the loading then never completes.
    void loadPermanentAssets();

    // Calls `ready` once the pictures of that screen (a ScreenList name) can be drawn, at
    // once when they can; cancelled when the handle goes.
    [[nodiscard]] pf::Subscription whenScreenReady(const std::string& screen,
                                                   std::function<void()> ready);

    pf::TexturePtr getPermanentAsset(const std::string& name) const override;
    std::vector<pf::TexturePtr> getPermanentAssets(const std::string& prefix) const override;
    [[nodiscard]] pf::Subscription whenArrived(const std::string& prefix,
                                               std::function<void()> ready) const override;

private:
    pf::AssetStore& store() const;
    void onProgress(double fraction);

    pf::Context& _context;
    // Created on first use.
    mutable std::unique_ptr<pf::AssetStore> _store;
};
