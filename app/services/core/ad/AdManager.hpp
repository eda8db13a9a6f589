// Serves the advert of a named place in the app: decides from the location's record whether
// an advert is due, and hands it to the adapter of the record's network. Outcomes come back as
// AdsModelEvents on APIManager::dispatcher; AdsModelEvent.hpp says how a waiting caller learns
// that it may go on.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "app/services/core/ad/IAdModel.hpp"

class AdManager {
public:
    static AdManager& instance();

    // Requests the advert of a location. Nothing happens while the hub is not initialised
    // (but REQUEST_DONE is still sent). An unforced request that the frequency rule skips sends
    // FREQUENCY_LIMIT; a forced one skips the rule but still advances the counter.
    void showAd(const std::string& location, bool force = false);
    // Asks the location's adapter to prepare an interstitial or video in advance.
    void cacheAd(const std::string& location);
    // Both address the "admob" adapter, whatever network the banner locations name.
    void destroyBanner();
    void toggleVisibility(bool visible);
    // Stores the adapter under the key (replacing, not stopping, an earlier one) and starts it.
    // Not guarded by the hub's flag: the start sequence registers before it is set.
    void registerModel(const std::string& publisher, std::shared_ptr<IAdModel> adapter);

    // The adapter under a key, or nullptr.
    std::shared_ptr<IAdModel> model(const std::string& publisher) const;

    // Tests only: forget every adapter.
    void resetForTests() { _adModels.clear(); }

private:
    AdManager() = default;
    // The adapter serving a location when it may serve it now, else nullptr.
    std::shared_ptr<IAdModel> adapterFor(const std::string& location) const;
    std::shared_ptr<IAdModel> admob() const;

    std::map<std::string, std::shared_ptr<IAdModel>> _adModels;
};
