/*
 * Turns the ad SDK's notices into AdsModelEvents and passes show requests to it. start() registers
 * the listeners through relay and fetches a first ad of each kind; after that showKind serves the
 * requests, and what becomes of a shown ad comes back through those listeners. The static calls
 * have no adapter to ask, so they use the SDK object that start() left in lastSdk.
 */
#include "app/services/heyzap/HeyzapAdsModel.hpp"

#include "app/services/core/QuentaConfig.hpp"
#include "app/services/core/ad/AdsModelEvent.hpp"
#include "platform/device/Log.hpp"

HeyzapAdsModel::HeyzapAdsModel(std::shared_ptr<pf::HeyzapSdk> sdk) : _sdk(std::move(sdk)) {}

std::shared_ptr<pf::HeyzapSdk>& HeyzapAdsModel::lastSdk() {
    static std::shared_ptr<pf::HeyzapSdk> sdk;
    return sdk;
}

// Creates an SDK object when no adapter has started yet, so the static calls have one to ask. It
// is not started here, and the next start() replaces it.
pf::HeyzapSdk& HeyzapAdsModel::sharedSdk() {
    auto& sdk = lastSdk();
    if (!sdk) sdk = pf::HeyzapSdk::create();
    return *sdk;
}

// The listener owns its strings and does not capture the adapter. Its subscription is kept in
// _subscriptions.
void HeyzapAdsModel::relay(Kind kind, Notice notice, std::vector<std::string> lines,
                           std::vector<std::string> events) {
    _subscriptions.push_back(
        _sdk->addEventListener(pf::HeyzapSdk::eventType(kind, notice),
                               [lines = std::move(lines), events = std::move(events)](pf::Event&) {
                                   for (const auto& line : lines) pf::log(line);
                                   for (const auto& type : events) AdsModelEvent::send(type);
                               }));
}

void HeyzapAdsModel::start() {
    lastSdk() = _sdk;
    pf::log(std::string("HEYZAP SUPPORTED: ") + (_sdk->isSupported() ? "true" : "false"));
    _sdk->start(QuentaConfig::HEYZAP_PUBLISHER_ID, 0);

    using E = AdsModelEvent;
    const std::string done = E::REQUEST_DONE;
    relay(Kind::Interstitial, Notice::Show, {"##Heyzap## Interstitial Did Show"},
          {E::INTERSTIAL_SHOW});
    relay(Kind::Interstitial, Notice::Hide, {"##Heyzap## Interstitial Did Hide"},
          {E::INTERSTIAL_HIDE, done});
    relay(Kind::Interstitial, Notice::ShowFailed, {"##Heyzap## Interstitial Did Fail"},
          {E::INTERSTIAL_FAIL, done});
    relay(Kind::Interstitial, Notice::IncentiveCompleted, {"##Heyzap## Interstitial Did Complete"},
          {E::INTERSTIAL_COMPLETE});
    relay(Kind::Video, Notice::Show, {"##Heyzap## Video Did Show"}, {E::VIDEO_DID_SHOW});
    // Hiding a video also counts as completing it: VIDEO_DID_HIDE, VIDEO_COMPLETE, then
    // REQUEST_DONE.
    relay(Kind::Video, Notice::Hide, {"##Heyzap## Video Did Hide", "##Heyzap## Video Did Complete"},
          {E::VIDEO_DID_HIDE, E::VIDEO_COMPLETE, done});
    relay(Kind::Video, Notice::ShowFailed, {"##Heyzap## Video Did Fail"},
          {E::VIDEO_DID_FAIL, done});
    relay(Kind::Incentivized, Notice::Show, {}, {E::INCENTIVE_VIDEO_DID_SHOW});
    relay(Kind::Incentivized, Notice::Hide, {}, {E::INCENTIVE_VIDEO_DID_HIDE, done});
    // Completion does not end the request; REQUEST_DONE goes out with the Hide notice above.
    relay(Kind::Incentivized, Notice::IncentiveCompleted, {}, {E::INCENTIVE_VIDEO_COMPLETE});

    _isInited = true;
    _sdk->fetch(Kind::Interstitial);
    _sdk->fetch(Kind::Video);
    _sdk->fetch(Kind::Incentivized);
}

void HeyzapAdsModel::showKind(Kind kind) {
    // Read once, before show and fetch can change the answer. When an ad is shown, REQUEST_DONE is
    // left to the relays, so it is not sent here as well.
    const bool available = _sdk->isAvailable(kind);
    if (available) _sdk->show(kind);
    _sdk->fetch(kind);
    if (!available) AdsModelEvent::send(AdsModelEvent::REQUEST_DONE);
}

void HeyzapAdsModel::showInterstitial(const std::string&, bool) {
    showKind(Kind::Interstitial);
}

void HeyzapAdsModel::showVideo(const std::string&, bool) {
    showKind(Kind::Video);
}

void HeyzapAdsModel::showIncentiveVideo() {
    showKind(Kind::Incentivized);
}

// No banner is shown, so the request ends at once.
void HeyzapAdsModel::showBanner(const std::string&, bool) {
    AdsModelEvent::send(AdsModelEvent::REQUEST_DONE);
}

void HeyzapAdsModel::ShowTestSuite() {
    sharedSdk().showTestSuite();
}

bool HeyzapAdsModel::isVideoAdAvailable() {
    return sharedSdk().isAvailable(Kind::Video);
}

bool HeyzapAdsModel::isIncentivizedVideoAdAvailable() {
    const bool available = sharedSdk().isAvailable(Kind::Incentivized);
    pf::log(std::string("HEYZAP INCENTIVE VIDEO AD ? : ") + (available ? "true" : "false"));
    return available;
}
