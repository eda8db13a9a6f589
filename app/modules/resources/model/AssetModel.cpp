/*
 * Wraps one picture store, which every method reaches through store(). loadPermanentAssets starts
 * the loading, onProgress turns its end into the announcement, and the getters and waiting calls
 * only pass names on to the store.
 */
#include "app/modules/resources/model/AssetModel.hpp"

#include "app/GameConfig.hpp"
#include "app/modules/resources/model/AssetEvent.hpp"
#include "app/modules/resources/model/AssetUrls.hpp"
#include "app/modules/resources/model/ScreenAssets.hpp"
#include "platform/device/Log.hpp"
#include "platform/mvc/Context.hpp"

AssetModel::AssetModel(pf::Context& context) : _context(context) {}

AssetModel::~AssetModel() = default;

pf::AssetStore& AssetModel::store() const {
    // Const getters may be the first to come here, which is why the member is mutable.
    if (!_store) _store = std::make_unique<pf::AssetStore>();
    return *_store;
}

void AssetModel::loadPermanentAssets() {
    auto& s = store();
    s.setVerbose(true);
    // The callback may hold this: the store drops its callbacks when it goes, and it goes with this
    // model.
    s.loadFolder(AssetUrls::PERMANENT_ASSETS_PATH,
                 [this](double fraction) { onProgress(fraction); },
                 {ScreenAssets::firstScreen(), ScreenAssets::inOrderOfNeed()});
}

pf::Subscription AssetModel::whenScreenReady(const std::string& screen,
                                             std::function<void()> ready) {
    // A screen without a group of its own waits on an empty list of names.
    return store().whenReady(ScreenAssets::forScreen(screen), std::move(ready));
}

void AssetModel::onProgress(double fraction) {
    // Fractions below 1.0 are ignored; only the exact final value announces the end.
    if (fraction != 1.0) return;
    pf::log("permanent assets loaded.");
    AssetEvent loaded(AssetEvent::PERMANENT_ASSETS_LOADED);
    _context.dispatch(loaded);
    // Set only after the listeners have run, as they expect.
    GameConfig::permanentAssetsLoaded = true;
}

pf::TexturePtr AssetModel::getPermanentAsset(const std::string& name) const {
    return store().getTexture(name);
}

pf::Subscription AssetModel::whenArrived(const std::string& prefix,
                                         std::function<void()> ready) const {
    // The store takes patterns here, so "Frame-" becomes "Frame-*"; getTextures below takes the
    // bare prefix.
    const pf::AssetStore::Names names{prefix + "*"};
    if (store().isArriving(names)) return store().whenReady(names, std::move(ready));
    // Nothing is on its way, so ready runs before this returns and the empty handle has nothing to
    // cancel.
    if (ready) ready();
    return {};
}

std::vector<pf::TexturePtr> AssetModel::getPermanentAssets(const std::string& prefix) const {
    return store().getTextures(prefix);
}
