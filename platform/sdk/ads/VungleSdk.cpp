/*
 * Simulates a video network that refills itself: init starts the first load, and closing a video
 * starts the next. Both display calls end in the same routine and differ in the label drawn. One
 * flag holds the single cached advert and another blocks a second load while one is running.
 */
#include "platform/sdk/ads/VungleSdk.hpp"

#include "platform/sdk/ads/AdSdkEvent.hpp"
#include "platform/sdk/ads/AdSimulator.hpp"

namespace pf {
namespace {

const std::string kNetwork = "vungle";

// The desktop layer: test adverts from the simulator.
class DesktopVungleSdk : public VungleSdk, public std::enable_shared_from_this<DesktopVungleSdk> {
public:
    bool isSupported() const override { return AdSimulator::instance().supported(kNetwork); }

    void init(const std::vector<std::string>&) override {
        _started = true;
        cacheNext();
    }

    std::string version() const override { return "desktop-test"; }

    void setSoundEnabled(bool enabled) override { _sound = enabled; }

    bool isAdAvailable() const override { return _available; }

    void displayAd(bool, Orientation) override { display("TEST AD \xC2\xB7 Vungle video"); }

    void displayIncentivizedAd(bool, Orientation, const std::string&) override {
        display("TEST AD \xC2\xB7 Vungle incentivised video");
    }

private:
    void display(const std::string& label) {
        // With no advert cached the call does nothing and sends no event, so callers should ask
        // isAdAvailable first.
        if (!_available) return;
        AdSimulator::FullScreenAd ad;
        ad.label = label;
        ad.video = true;
        std::weak_ptr<DesktopVungleSdk> weak = weak_from_this();
        ad.closed = [weak](double watched, double length) {
            auto self = weak.lock();
            if (!self) return;
            // Listeners get the watched time first, then the finish. The next load starts after
            // both, so they still see no advert available while handling them.
            AdSdkEvent viewed(AD_VIEWED, {}, watched, length);
            self->dispatchEvent(viewed);
            self->dispatchEventWith(AD_FINISHED);
            self->cacheNext();
        };
        // When another advert covers the app, the cached one is kept and AD_STARTED is not sent.
        if (!AdSimulator::instance().present(std::move(ad))) return;
        _available = false;
        dispatchEventWith(AD_STARTED);
    }

    // The network caches its next advert by itself.
    void cacheNext() {
        if (!_started || _caching) return;
        _caching = true;
        auto& sim = AdSimulator::instance();
        sim.after(weak_from_this(), sim.loadTime(), [this] {
            _caching = false;
            // A load without fill passes silently and schedules no further try. With nothing to
            // display there is no closing to trigger a load, so another init call is what starts
            // one.
            if (AdSimulator::instance().fill(kNetwork, AdKind::Video) == AdFill::Fill)
                _available = true;
        });
    }

    bool _started = false;
    bool _sound = false;
    bool _available = false;
    bool _caching = false;
};

}  // namespace

std::shared_ptr<VungleSdk> VungleSdk::create() {
    return std::make_shared<DesktopVungleSdk>();
}

}  // namespace pf
