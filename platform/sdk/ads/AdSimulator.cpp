/*
 * Simulates the advert networks inside the app: it holds the fill, support and timing settings,
 * delays callbacks, and draws banners and one full-screen advert at a time on a layer above the
 * app. A network layer asks for its fill, then calls in to show something and gets word back
 * through the callbacks it handed over. What is showing is recorded here apart from the drawn
 * views, which are held weakly, so the state still works when there is no stage to draw on. Script
 * commands change the same settings and close the same advert as a tap would.
 */
#include "platform/sdk/ads/AdSimulator.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "platform/device/MainThreadQueue.hpp"
#include "platform/display/DisplayEngine.hpp"
#include "platform/display/Label.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/TextField.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/tween/Animatable.hpp"

namespace pf {

// Counts the app time a full-screen advert has been up.
struct AdSimulator::WatchClock : Animatable {
    double elapsed = 0;
    void advanceTime(double seconds) override { elapsed += seconds; }
    // Counts whatever time the turns bring; needs none of its own.
    double nextDue() const override { return std::numeric_limits<double>::infinity(); }
};

namespace {

// Only the script command checks names against this list; the other methods accept any network
// name.
const std::vector<std::string> kNetworks = {"admob", "heyzap", "vungle", "chartboost"};

// Keeps the simulator's commands known from the start of the program, before any network.
[[maybe_unused]] const bool kCommandsRegistered = (AdSimulator::instance(), true);

}  // namespace

// Built on first use, so code that runs during static initialization can already call it.
AdSimulator& AdSimulator::instance() {
    static AdSimulator simulator;
    return simulator;
}

AdSimulator::AdSimulator() {
    ScriptFacility::add("ads", *this);
    ScriptFacility::add("ad", *this);
}

void AdSimulator::setFill(const std::string& network, AdKind kind, AdFill fill) {
    _fills[{network, kind}] = fill;
}

// A network and kind that were never set count as filled, so adverts arrive unless a test says
// otherwise.
AdFill AdSimulator::fill(const std::string& network, AdKind kind) const {
    auto it = _fills.find({network, kind});
    return it == _fills.end() ? AdFill::Fill : it->second;
}

void AdSimulator::setSupported(const std::string& network, bool supported) {
    _supported[network] = supported;
}

bool AdSimulator::supported(const std::string& network) const {
    auto it = _supported.find(network);
    return it == _supported.end() || it->second;
}

// Negative times become zero: -2 is stored as 0.
void AdSimulator::setLoadTime(double seconds) {
    _loadTime = std::max(0.0, seconds);
}

void AdSimulator::setVideoLength(double seconds) {
    _videoLength = std::max(0.0, seconds);
}

// Restores the default settings and takes every advert off the screen. The full-screen advert's
// closed callback is not called here, unlike in closeCovering, and the access labels are kept.
void AdSimulator::reset() {
    _fills.clear();
    _supported.clear();
    _loadTime = 0.5;
    _videoLength = 15;
    for (auto& [network, banner] : _banners) remove(banner.view);
    _banners.clear();
    if (_full) remove(_full->view);
    _full.reset();
    remove(_layer);
    _layer.reset();
}

// With a display engine the call waits on its juggler, in app time. Without one it is posted to
// the main thread queue with no delay, and the owner is checked when its turn comes.
void AdSimulator::after(std::weak_ptr<const void> owner, double seconds, std::function<void()> fn) {
    if (DisplayEngine* engine = DisplayEngine::current()) {
        engine->juggler().delayedCall(std::move(owner), seconds, std::move(fn));
        return;
    }
    MainThreadQueue::instance().post([owner = std::move(owner), fn = std::move(fn)] {
        if (!owner.expired()) fn();
    });
}

void AdSimulator::remove(const std::weak_ptr<Sprite>& view) {
    if (auto v = view.lock()) v->removeFromParent();
}

// Finds or makes the layer for the current stage. It returns null when there is no engine or
// stage, and callers then skip the drawing but keep their records.
Sprite* AdSimulator::layer() {
    DisplayEngine* engine = DisplayEngine::current();
    if (!engine || !engine->stage()) return nullptr;
    const auto& stage = engine->stage();
    auto layer = _layer.lock();
    // A layer that has died, left the stage or belongs to an earlier stage is replaced; the old
    // one is detached first so that two never show.
    if (!layer || layer->stage() != stage.get()) {
        remove(_layer);
        layer = std::make_shared<Sprite>();
        layer->setName(LAYER_NAME);
        _layer = layer;
    }
    // Always the topmost child of the stage, above the app's root.
    if (stage->getChildIndex(layer.get()) != stage->numChildren() - 1) stage->addChild(layer);
    return layer.get();
}

// Refuses while another advert is up, and leaves that one untouched. Success does not depend on a
// stage: without one nothing is drawn, yet the advert counts as present until it is closed.
bool AdSimulator::present(FullScreenAd ad) {
    if (_full) return false;
    FullScreen full;
    full.ad = std::move(ad);
    // Adverts that are not videos report a length of 0.
    full.length = full.ad.video ? _videoLength : 0;
    full.clock = std::make_shared<WatchClock>();
    if (DisplayEngine* engine = DisplayEngine::current()) engine->juggler().add(full.clock);
    _full = std::move(full);
    drawFullScreen(*_full);
    return true;
}

bool AdSimulator::closeCovering() {
    if (!_full) return false;
    // Moved out and cleared before the callback runs, so the callback can present another advert
    // straight away without being refused.
    FullScreen full = std::move(*_full);
    _full.reset();
    remove(full.view);
    if (DisplayEngine* engine = DisplayEngine::current())
        engine->juggler().remove(full.clock.get());
    // Whole milliseconds, as a network reports them (sums of frame times are not exact).
    const double elapsed = std::round(full.clock->elapsed * 1000) / 1000;
    // A video never reports more than its length: one of 15 s left up for 20 s gives 15 watched.
    // Other adverts report the whole time, so 3.2 s on screen gives 3.2 with length 0.
    const double watched = full.ad.video ? std::min(elapsed, full.length) : elapsed;
    if (full.ad.closed) full.ad.closed(watched, full.length);
    return true;
}

void AdSimulator::drawFullScreen(FullScreen& full) {
    Sprite* parent = layer();
    if (!parent) return;
    const Stage* stage = DisplayEngine::current()->stage().get();
    const float w = stage->stageWidth(), h = stage->stageHeight();

    auto view = std::make_shared<Sprite>();
    view->setName(FULL_SCREEN_NAME);
    // It covers the app: what lies beneath is out of reach until it closes.
    view->setModal(true);
    // The blocker: the whole stage, so no touch reaches the app beneath.
    view->addChild(std::make_shared<Quad>(w, h, 0x141414));
    // Texts and tiles are placed from a fraction of the stage height. On a stage 1000 units high
    // the title starts at 280, the note at 450 and the first tile at 560; the next tile follows at
    // 700, leaving 30 units between tiles 110 high.
    auto title = makeLabel(w - 80, 160, full.ad.label, 54, 0xFFD400);
    title->setPosition(40, h * 0.28f);
    title->setAccess(AccessInfo{AccessRole::Advert, _advertLabel});
    view->addChild(title);
    std::string note = "Test advert: tap X to close";
    if (full.ad.video) {
        std::ostringstream text;
        text << "Test video of " << full.length << " s: tap X to close";
        note = text.str();
    }
    auto sub = makeLabel(w - 80, 60, note, 30, 0xFFFFFF);
    sub->setPosition(40, h * 0.28f + 170);
    view->addChild(sub);
    float y = h * 0.28f + 280;
    for (const std::string& tile : full.ad.tiles) {
        auto box = std::make_shared<Quad>(w - 160, 110, 0x2A6FDB);
        box->setPosition(80, y);
        view->addChild(box);
        auto text = makeLabel(w - 200, 110, tile, 36, 0xFFFFFF);
        text->setPosition(100, y);
        view->addChild(text);
        y += 140;
    }
    auto close = std::make_shared<Sprite>();
    close->setName(CLOSE_NAME);
    close->setAccess(AccessInfo{AccessRole::Button, _closeLabel});
    close->addChild(std::make_shared<Quad>(100, 100, 0xD03030));
    close->addChild(makeLabel(100, 100, "X", 60, 0xFFFFFF));
    close->setPosition(w - 130, 30);
    // A finger's target; the stage is as many units wide as a phone of 412 dp.
    close->setHitArea(HitArea::finger(w / 412));
    // The handler captures nothing and goes through the singleton, so it holds no reference to
    // this view or its record.
    onTap(*close, [] { instance().closeCovering(); }).release();
    view->addChild(close);

    full.view = view;
    parent->addChild(view);
}

// The labels are read when an advert is drawn, so set them before showing one.
void AdSimulator::setAccessLabels(std::string advert, std::string close) {
    _advertLabel = std::move(advert);
    _closeLabel = std::move(close);
}

void AdSimulator::showBanner(const std::string& network, const std::string& text, BannerPlace place,
                             bool visible, std::function<void()> tapped) {
    // A network has at most one banner, so the earlier one goes first, along with its view and tap
    // callback.
    removeBanner(network);
    Banner& banner = _banners[network];
    banner.label = text;
    banner.place = place;
    banner.visible = visible;
    banner.tapped = std::move(tapped);
    drawBanner(network, banner);
}

void AdSimulator::drawBanner(const std::string& network, Banner& banner) {
    Sprite* parent = layer();
    if (!parent) return;
    const Stage* stage = DisplayEngine::current()->stage().get();
    const float w = stage->stageWidth(), h = stage->stageHeight();
    auto view = std::make_shared<Sprite>();
    view->setName(BANNER_NAME);
    view->setAccess(AccessInfo{AccessRole::Advert, _advertLabel});
    view->addChild(std::make_shared<Quad>(w, BANNER_HEIGHT, 0x202020));
    view->addChild(makeLabel(w, BANNER_HEIGHT, banner.label, 36, 0xFFD400));
    const float y = banner.place == BannerPlace::Top      ? 0.0f
                    : banner.place == BannerPlace::Center ? (h - BANNER_HEIGHT) / 2
                                                          : h - BANNER_HEIGHT;
    view->setPosition(0, y);
    view->setVisible(banner.visible);
    view->setHitArea(HitArea::finger(w / 412));
    // The banner is looked up by name at each tap, because the record may have been replaced or
    // erased since the view was drawn.
    onTap(*view, [network] {
        auto& banners = instance()._banners;
        auto it = banners.find(network);
        if (it == banners.end() || !it->second.tapped) return;
        // Called through a copy: the callback may remove the banner, which would destroy the
        // stored function while it runs.
        auto tapped = it->second.tapped;
        tapped();
    }).release();
    banner.view = view;
    // Banners stay beneath a full-screen advert.
    parent->addChildAt(view, 0);
}

// The wish is recorded even when the banner has no view; an unknown network is ignored.
void AdSimulator::setBannerVisible(const std::string& network, bool visible) {
    auto it = _banners.find(network);
    if (it == _banners.end()) return;
    it->second.visible = visible;
    if (auto view = it->second.view.lock()) view->setVisible(visible);
}

void AdSimulator::removeBanner(const std::string& network) {
    auto it = _banners.find(network);
    if (it == _banners.end()) return;
    remove(it->second.view);
    _banners.erase(it);
}

// Answers from the record, so a visible banner counts as shown even when there was no stage to
// draw it on.
bool AdSimulator::bannerShown(const std::string& network) const {
    auto it = _banners.find(network);
    return it != _banners.end() && it->second.visible;
}

// Empty when the network has no banner or its view no longer exists.
std::optional<Rect> AdSimulator::bannerBounds(const std::string& network) const {
    auto it = _banners.find(network);
    if (it == _banners.end()) return std::nullopt;
    auto view = it->second.view.lock();
    if (!view) return std::nullopt;
    return view->getBounds(nullptr);
}

// Expects exactly three words. "admob banner nofill" makes later banner requests for admob find no
// fill; a missing word stays empty and matches nothing, and a fourth word is refused. Nothing is
// changed until all three have been recognised.
ScriptOutcome AdSimulator::adsCommand(const std::string& args) {
    std::istringstream in(args);
    std::string network, kind, mode, extra;
    in >> network >> kind >> mode >> extra;
    const std::string usage = "ads needs PUBLISHER banner|interstitial|video fill|nofill|fail";
    if (std::find(kNetworks.begin(), kNetworks.end(), network) == kNetworks.end() ||
        !extra.empty()) {
        return {false, usage};
    }
    AdKind k;
    if (kind == "banner") {
        k = AdKind::Banner;
    } else if (kind == "interstitial") {
        k = AdKind::Interstitial;
    } else if (kind == "video") {
        k = AdKind::Video;
    } else if (kind == "moreapps") {
        k = AdKind::MoreApps;
    } else {
        return {false, usage};
    }
    AdFill f;
    if (mode == "fill") {
        f = AdFill::Fill;
    } else if (mode == "nofill") {
        f = AdFill::NoFill;
    } else if (mode == "fail") {
        f = AdFill::Fail;
    } else {
        return {false, usage};
    }
    setFill(network, k, f);
    return {true, {}};
}

// The argument must match exactly, with no surrounding spaces. Closing takes the same path as a
// tap on the X, so the closed callback runs before the command returns.
ScriptOutcome AdSimulator::adCommand(const std::string& args) {
    if (args != "close") return {false, "only \"ad close\" is known"};
    if (!closeCovering()) return {false, "no advert is on screen", true};
    return {true, {}};
}

ScriptOutcome AdSimulator::runScriptCommand(const std::string& verb, const std::string& args) {
    if (verb == "ads") return adsCommand(args);
    if (verb == "ad") return adCommand(args);
    return {false, "unknown command " + verb};
}

}  // namespace pf
