/*
 * Routes advert requests to the publisher adapters registered by name. A location leads through
 * QuentaConfig::AdLocationMap to a publisher, and that name leads to an adapter, which must report
 * itself initialised before it is used. showAd also applies the record's frequency rule and
 * announces requests it does not pass on through AdsModelEvent.
 */
#include "app/services/core/ad/AdManager.hpp"

#include <cstdint>
#include <stdexcept>

#include "app/services/core/APIManager.hpp"
#include "app/services/core/QuentaConfig.hpp"
#include "app/services/core/ad/AdPublishers.hpp"
#include "app/services/core/ad/AdTypes.hpp"
#include "app/services/core/ad/AdsModelEvent.hpp"

AdManager& AdManager::instance() {
    static AdManager manager;
    return manager;
}

std::shared_ptr<IAdModel> AdManager::model(const std::string& publisher) const {
    auto it = _adModels.find(publisher);
    return it == _adModels.end() ? nullptr : it->second;
}

// The returned pointer shares ownership, so the adapter outlives the call even if its registration
// is replaced meanwhile. A non-null result also proves that the location is in the map, which the
// callers' at() relies on.
std::shared_ptr<IAdModel> AdManager::adapterFor(const std::string& location) const {
    if (!APIManager::isInitialized()) return nullptr;
    auto it = QuentaConfig::AdLocationMap.find(location);
    if (it == QuentaConfig::AdLocationMap.end()) return nullptr;
    const std::string& publisher = it->second.publisher;
    if (publisher == AdPublishers::NONE) return nullptr;
    auto adapter = model(publisher);
    if (!adapter || !adapter->isInitialized()) return nullptr;
    return adapter;
}

std::shared_ptr<IAdModel> AdManager::admob() const {
    if (!APIManager::isInitialized()) return nullptr;
    auto adapter = model(AdPublishers::ADMOB);
    return adapter && adapter->isInitialized() ? adapter : nullptr;
}

void AdManager::showAd(const std::string& location, bool force) {
    const auto adapter = adapterFor(location);
    if (!adapter) {
        AdsModelEvent::send(AdsModelEvent::REQUEST_DONE);
        return;
    }
    LocationDataVO& record = QuentaConfig::AdLocationMap.at(location);
    // The rule reads the counter before the advance. The advance wraps like a 32-bit integer
    // and the remainder keeps the counter's sign; a frequency of 0 limits every request.
    const std::int32_t counter = record.requestCounter;
    record.requestCounter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + 1u);
    // With a frequency of 3 and a counter starting at 0, requests at 0, 3 and 6 are due and those
    // between are limited. The 64-bit operands avoid the overflow of the lowest 32-bit value
    // divided by -1. A forced request passes anyway but has still advanced the counter.
    const bool due =
        record.frequency != 0 &&
        static_cast<std::int64_t>(counter) % static_cast<std::int64_t>(record.frequency) == 0;
    if (!due && !force) {
        AdsModelEvent::send(AdsModelEvent::FREQUENCY_LIMIT);
        return;
    }
    // A copy: the adapter's events may reach code that replaces the map.
    const std::string adType = record.adType;
    if (adType == AdTypes::INTERSTITIAL) {
        adapter->showInterstitial(location, force);
    } else if (adType == AdTypes::BANNER) {
        adapter->showBanner(location, force);
    } else if (adType == AdTypes::VIDEO) {
        adapter->showVideo(location, force);
    } else {
        AdsModelEvent::send(AdsModelEvent::REQUEST_DONE);
    }
}

// Banners are not cached. Unlike showAd, this leaves the counter alone and sends no event itself.
void AdManager::cacheAd(const std::string& location) {
    const auto adapter = adapterFor(location);
    if (!adapter) return;
    const std::string& adType = QuentaConfig::AdLocationMap.at(location).adType;
    if (adType == AdTypes::INTERSTITIAL || adType == AdTypes::VIDEO) adapter->cacheAd(location);
}

void AdManager::destroyBanner() {
    if (auto adapter = admob()) adapter->destroyBanner();
}

void AdManager::toggleVisibility(bool visible) {
    if (auto adapter = admob()) adapter->ToggleVisible(visible);
}

// Stored before start(), so the adapter can already be found while it starts. Registering a
// publisher again replaces the earlier adapter.
void AdManager::registerModel(const std::string& publisher, std::shared_ptr<IAdModel> adapter) {
    if (!adapter) throw std::logic_error("There is no adapter to register as : " + publisher);
    _adModels[publisher] = adapter;
    adapter->start();
}
