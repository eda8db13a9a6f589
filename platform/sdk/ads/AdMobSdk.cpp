/*
 * Plays the part of the advert network on the desktop by turning each request into a delayed
 * callback from the shared simulator. When the callback runs, the fill set for this network
 * decides between an advert and a failure, and the outcome is dispatched as an event on the layer.
 * An interstitial is held as a ready flag until it is shown, while a banner is drawn as soon as it
 * arrives. Flags and a request number kept here tell a live request from one that was replaced or
 * cancelled.
 */
#include "platform/sdk/ads/AdMobSdk.hpp"

#include "platform/sdk/ads/AdSdkEvent.hpp"
#include "platform/sdk/ads/AdSimulator.hpp"

namespace pf {
namespace {

const std::string kNetwork = "admob";

// The desktop layer: test adverts from the simulator.
class DesktopAdMobSdk : public AdMobSdk, public std::enable_shared_from_this<DesktopAdMobSdk> {
public:
    bool isSupported() const override { return AdSimulator::instance().supported(kNetwork); }

    void init(const std::string& bannerUnitId) override { _bannerUnit = bannerUnitId; }

    // A call made while a load is under way is dropped without an event of its own; the load
    // already running answers once.
    void loadInterstitial(const std::string& unitId, bool) override {
        if (_loading) return;
        _loading = true;
        auto& sim = AdSimulator::instance();
        // The callback uses a raw this, so the weak owner passed along ties it to the life of this
        // layer.
        sim.after(weak_from_this(), sim.loadTime(), [this, unitId] {
            // Cleared before any event goes out, so a listener may ask for the next load from
            // inside the notification.
            _loading = false;
            const AdFill fill = AdSimulator::instance().fill(kNetwork, AdKind::Interstitial);
            if (unitId.empty()) {
                notify(FAILED_TO_RECEIVE_AD, "Invalid ad unit id");
            } else if (fill == AdFill::Fill) {
                _interstitialReady = true;
                notify(RECEIVED_AD);
            } else {
                notify(FAILED_TO_RECEIVE_AD, fill == AdFill::NoFill ? "No fill" : "Network Error");
            }
        });
    }

    bool isInterstitialReady() const override { return _interstitialReady; }

    bool showInterstitial() override {
        if (!_interstitialReady) return false;
        AdSimulator::FullScreenAd ad;
        ad.label = "TEST AD \xC2\xB7 AdMob interstitial";
        // The simulator keeps this callback until the advert closes, which may be after the layer
        // is gone; a weak hold neither prolongs the layer nor dangles.
        std::weak_ptr<DesktopAdMobSdk> weak = weak_from_this();
        ad.closed = [weak](double, double) {
            if (auto self = weak.lock()) self->notify(SCREEN_DISMISSED);
        };
        // The simulator refuses while another full-screen advert is up. The ready flag is cleared
        // only after this succeeds, so a refused interstitial can still be shown later.
        if (!AdSimulator::instance().present(std::move(ad))) return false;
        _interstitialReady = false;
        notify(SCREEN_PRESENTED);
        return true;
    }

    void showSmartBanner(HAlign, VAlign v) override {
        _bannerLoading = true;
        _place = v == VAlign::Top      ? BannerPlace::Top
                 : v == VAlign::Center ? BannerPlace::Center
                                       : BannerPlace::Bottom;
        // Each request takes a new number, and a callback whose number is no longer current gives
        // up silently. Two quick calls take 1 and 2: the first callback finds 1 against 2 and
        // returns, so only the second one reports.
        const int request = ++_bannerRequest;
        auto& sim = AdSimulator::instance();
        sim.after(weak_from_this(), sim.loadTime(), [this, request] {
            if (request != _bannerRequest || !_bannerLoading) return;
            _bannerLoading = false;
            const AdFill fill = AdSimulator::instance().fill(kNetwork, AdKind::Banner);
            if (_bannerUnit.empty()) {
                notify(FAILED_TO_RECEIVE_AD, "Invalid ad unit id");
                return;
            }
            if (fill != AdFill::Fill) {
                // Nothing loaded: there is no banner, as far as the app can tell.
                notify(FAILED_TO_RECEIVE_AD, fill == AdFill::NoFill ? "No fill" : "Network Error");
                return;
            }
            _bannerLoaded = true;
            std::weak_ptr<DesktopAdMobSdk> weak = weak_from_this();
            AdSimulator::instance().showBanner(kNetwork, "TEST AD \xC2\xB7 AdMob banner", _place,
                                               _visible, [weak] {
                                                   if (auto self = weak.lock())
                                                       self->notify(LEAVE_APPLICATION);
                                               });
            notify(RECEIVED_AD);
        });
    }

    // Cancels a pending request as well as removing a drawn banner. Raising the number makes the
    // pending callback stale even if a new request sets the loading flag again before it runs.
    bool destroyBanner() override {
        if (!_bannerLoaded && !_bannerLoading) return false;
        _bannerLoaded = _bannerLoading = false;
        ++_bannerRequest;
        AdSimulator::instance().removeBanner(kNetwork);
        return true;
    }

    bool setBannerVisible(bool visible) override {
        // Also kept for a banner still loading: it arrives as last asked.
        _visible = visible;
        if (!_bannerLoaded) return false;
        AdSimulator::instance().setBannerVisible(kNetwork, visible);
        return true;
    }

private:
    void notify(const std::string& type, const std::string& detail = {}) {
        AdSdkEvent event(type, detail);
        dispatchEvent(event);
    }

    std::string _bannerUnit;
    bool _loading = false;
    bool _interstitialReady = false;
    // A banner is present only once one has loaded; a request may still be under way.
    bool _bannerLoaded = false;
    bool _bannerLoading = false;
    bool _visible = true;
    BannerPlace _place = BannerPlace::Bottom;
    int _bannerRequest = 0;
};

}  // namespace

std::shared_ptr<AdMobSdk> AdMobSdk::create() {
    return std::make_shared<DesktopAdMobSdk>();
}

}  // namespace pf
