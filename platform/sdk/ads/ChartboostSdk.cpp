/*
 * Simulates an interstitial and more-apps network: a load waits for the simulator's load time,
 * then the fill setting decides whether the location becomes cached or a failure is reported.
 * Showing a cached location covers the app with a test advert, and closing it sends the dismissal.
 * init has to come first, since loads and shows check _started. Three sets of location names carry
 * the state between calls: loaded, loading, and to be shown once loaded.
 */
#include "platform/sdk/ads/ChartboostSdk.hpp"

#include <map>
#include <set>

#include "platform/sdk/ads/AdSdkEvent.hpp"
#include "platform/sdk/ads/AdSimulator.hpp"

namespace pf {
namespace {

const std::string kNetwork = "chartboost";

// The desktop layer: test adverts from the simulator.
class DesktopChartboostSdk : public ChartboostSdk,
                             public std::enable_shared_from_this<DesktopChartboostSdk> {
public:
    bool isSupported() const override { return AdSimulator::instance().supported(kNetwork); }

    // Support is read once here; a later change in the simulator shows in isSupported but leaves
    // _started as it was.
    void init(const std::string&, const std::string&) override { _started = isSupported(); }

    void showInterstitial(const std::string& location) override {
        if (!_started) {
            notify(INTERSTITIAL_FAILED, location);
            return;
        }
        if (hasCachedInterstitial(location)) {
            present(location);
            return;
        }
        // The wish is stored before the load is requested. If that location is already loading,
        // cacheInterstitial returns at once and the running load picks the wish up, so two shows
        // during one load give one advert.
        _showWhenCached.insert(location);
        cacheInterstitial(location);
    }

    bool hasCachedInterstitial(const std::string& location) const override {
        return _cached.count(location) > 0;
    }

    void cacheInterstitial(const std::string& location) override {
        if (!_started || _caching.count(location)) return;
        _caching.insert(location);
        auto& sim = AdSimulator::instance();
        sim.after(weak_from_this(), sim.loadTime(), [this, location] {
            // Cleared before any notification goes out, so a listener that asks for the same
            // location again starts a new load.
            _caching.erase(location);
            // Taken out before the fill is checked, so a failed load also drops the wish and a
            // later plain cache request does not show an advert by surprise.
            const bool wanted = _showWhenCached.erase(location) > 0;
            if (AdSimulator::instance().fill(kNetwork, AdKind::Interstitial) != AdFill::Fill) {
                notify(INTERSTITIAL_FAILED, location);
                return;
            }
            _cached.insert(location);
            notify(INTERSTITIAL_CACHED, location);
            if (wanted) present(location);
        });
    }

    bool hasCachedMoreApps() const override { return _moreAppsCached; }

    void showMoreApps() override {
        if (!_started || !_moreAppsCached) return;
        AdSimulator::FullScreenAd page;
        page.label = "TEST AD \xC2\xB7 Chartboost more apps";
        page.tiles = {"Test app 1", "Test app 2", "Test app 3"};
        // The page stays cached when another advert covers the app. It has no closed callback, so
        // closing it sends no event.
        if (AdSimulator::instance().present(std::move(page))) _moreAppsCached = false;
    }

    void cacheMoreApps() override {
        if (!_started || _cachingMoreApps) return;
        _cachingMoreApps = true;
        auto& sim = AdSimulator::instance();
        sim.after(weak_from_this(), sim.loadTime(), [this] {
            _cachingMoreApps = false;
            if (AdSimulator::instance().fill(kNetwork, AdKind::MoreApps) != AdFill::Fill) {
                notify(MORE_APPS_FAILED, MORE_APPS_LOCATION);
                return;
            }
            _moreAppsCached = true;
            notify(MORE_APPS_CACHED, MORE_APPS_LOCATION);
        });
    }

private:
    void present(const std::string& location) {
        AdSimulator::FullScreenAd ad;
        ad.label = "TEST AD \xC2\xB7 Chartboost interstitial";
        // The callback is held by the simulator while the advert is up; a weak pointer keeps it
        // from prolonging the layer's life.
        std::weak_ptr<DesktopChartboostSdk> weak = weak_from_this();
        ad.closed = [weak, location](double, double) {
            if (auto self = weak.lock()) self->notify(INTERSTITIAL_DISMISSED, location);
        };
        if (!AdSimulator::instance().present(std::move(ad))) {
            notify(INTERSTITIAL_FAILED, location);
            return;
        }
        // Reached once the advert is up, so a show refused because another advert covers the app
        // keeps the location cached for a later try.
        _cached.erase(location);
        notify(INTERSTITIAL_SHOWN, location);
    }

    void notify(const std::string& type, const std::string& location) {
        AdSdkEvent event(type, location);
        dispatchEvent(event);
    }

    bool _started = false;
    std::set<std::string> _cached, _caching, _showWhenCached;
    bool _moreAppsCached = false;
    bool _cachingMoreApps = false;
};

}  // namespace

std::shared_ptr<ChartboostSdk> ChartboostSdk::create() {
    return std::make_shared<DesktopChartboostSdk>();
}

}  // namespace pf
