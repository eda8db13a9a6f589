/*
 * Simulates a network with three kinds of advert, each fetched and then shown once. A fetch
 * answers after the simulator's load time and marks its kind available; a show spends that mark
 * and puts up a full-screen test advert, whose closing reports the reward result and the hiding.
 * The two maps keep the state separately per kind, so fetches of different kinds can overlap.
 */
#include "platform/sdk/ads/HeyzapSdk.hpp"

#include <map>

#include "platform/sdk/ads/AdSdkEvent.hpp"
#include "platform/sdk/ads/AdSimulator.hpp"

namespace pf {

// Both tables are indexed by the enum values, so their order must match Kind and Notice in the
// header; a new enumerator needs its entry at the same position. Incentivized is 2 and FetchFailed
// is 7, which gives "HeyzapSdk_Incentivized_FetchFailed".
std::string HeyzapSdk::eventType(Kind kind, Notice notice) {
    static const char* const kinds[] = {"Interstitial", "Video", "Incentivized"};
    static const char* const notices[] = {
        "Show",  "Hide",      "ShowFailed",  "IncentiveCompleted", "IncentiveIncomplete",
        "Click", "Available", "FetchFailed", "AudioStarted",       "AudioFinished"};
    return std::string("HeyzapSdk_") + kinds[static_cast<int>(kind)] + "_" +
           notices[static_cast<int>(notice)];
}

namespace {

const std::string kNetwork = "heyzap";

// Plain and rewarded videos share the simulator's one Video setting, so changing that fill affects
// both.
AdKind simulatedKind(HeyzapSdk::Kind kind) {
    return kind == HeyzapSdk::Kind::Interstitial ? AdKind::Interstitial : AdKind::Video;
}

const char* labelOf(HeyzapSdk::Kind kind) {
    switch (kind) {
        case HeyzapSdk::Kind::Interstitial:
            return "TEST AD \xC2\xB7 Heyzap interstitial";
        case HeyzapSdk::Kind::Video:
            return "TEST AD \xC2\xB7 Heyzap video";
        // Leaves the switch for the return below, which also gives the function a result after the
        // last case.
        case HeyzapSdk::Kind::Incentivized:
            break;
    }
    return "TEST AD \xC2\xB7 Heyzap rewarded video";
}

// The desktop layer: test adverts from the simulator.
class DesktopHeyzapSdk : public HeyzapSdk, public std::enable_shared_from_this<DesktopHeyzapSdk> {
public:
    bool isSupported() const override { return AdSimulator::instance().supported(kNetwork); }

    void start(const std::string&, int) override { _started = isSupported(); }

    void fetch(Kind kind) override {
        // Indexing adds a false entry for a kind not seen before, so the first fetch passes. A
        // second fetch during a load is dropped and shares the first one's answer.
        if (!_started || _fetching[kind]) return;
        _fetching[kind] = true;
        auto& sim = AdSimulator::instance();
        sim.after(weak_from_this(), sim.loadTime(), [this, kind] {
            _fetching[kind] = false;
            if (AdSimulator::instance().fill(kNetwork, simulatedKind(kind)) == AdFill::Fill) {
                _available[kind] = true;
                notify(kind, Notice::Available);
            } else {
                notify(kind, Notice::FetchFailed);
            }
        });
    }

    // Uses find because indexing would insert, which a const method cannot do; a kind without an
    // entry counts as not available.
    bool isAvailable(Kind kind) const override {
        auto it = _available.find(kind);
        return it != _available.end() && it->second;
    }

    void show(Kind kind) override {
        const bool had = isAvailable(kind);
        // Spent before the outcome is known, so a failed show also needs a new fetch.
        _available[kind] = false;
        // NoFill does not stop an advert that was fetched earlier; Fail does, even when one is
        // available.
        if (!had || AdSimulator::instance().fill(kNetwork, simulatedKind(kind)) == AdFill::Fail) {
            notify(kind, Notice::ShowFailed);
            return;
        }
        AdSimulator::FullScreenAd ad;
        ad.label = labelOf(kind);
        ad.video = kind != Kind::Interstitial;
        std::weak_ptr<DesktopHeyzapSdk> weak = weak_from_this();
        ad.closed = [weak, kind](double watched, double length) {
            auto self = weak.lock();
            if (!self) return;
            if (kind == Kind::Incentivized) {
                // The reward needs the full length: of a 15 second video, 15 watched seconds
                // complete it and 14.9 do not. This notice goes out before Hide.
                self->notify(kind, watched >= length ? Notice::IncentiveCompleted
                                                     : Notice::IncentiveIncomplete);
            }
            self->notify(kind, Notice::Hide);
        };
        if (!AdSimulator::instance().present(std::move(ad))) {
            notify(kind, Notice::ShowFailed);
            return;
        }
        notify(kind, Notice::Show);
    }

    void showTestSuite() override {
        AdSimulator::FullScreenAd page;
        page.label = "TEST AD \xC2\xB7 Heyzap test suite";
        page.tiles = {"Interstitial: " + state(Kind::Interstitial), "Video: " + state(Kind::Video),
                      "Rewarded video: " + state(Kind::Incentivized)};
        // Needs neither start nor a fetch. The result is ignored, so nothing appears and no event
        // is sent when another advert is up.
        AdSimulator::instance().present(std::move(page));
    }

private:
    std::string state(Kind kind) const { return isAvailable(kind) ? "available" : "not available"; }

    void notify(Kind kind, Notice notice) {
        AdSdkEvent event(eventType(kind, notice));
        dispatchEvent(event);
    }

    bool _started = false;
    std::map<Kind, bool> _fetching;
    std::map<Kind, bool> _available;
};

}  // namespace

std::shared_ptr<HeyzapSdk> HeyzapSdk::create() {
    return std::make_shared<DesktopHeyzapSdk>();
}

}  // namespace pf
