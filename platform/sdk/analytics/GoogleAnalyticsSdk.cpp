/*
 * Turns screen views, events and social actions into Measurement Protocol hits and hands their
 * payloads to a sender. createDefaultTracker must succeed first: it sets the ids and app details
 * that go into each hit and creates the sender. Until then the send methods and flush do nothing.
 */
#include "platform/sdk/analytics/GoogleAnalyticsSdk.hpp"

#include "platform/device/Log.hpp"
#include "platform/sdk/analytics/AnalyticsClientId.hpp"

#ifndef PF_ANALYTICS_COLLECTOR_URL
#define PF_ANALYTICS_COLLECTOR_URL ""
#endif

namespace pf {
namespace {

// A function-local static is built on first use, so the URL can be set before the tracker instance
// exists.
std::string& collector() {
    static std::string url = PF_ANALYTICS_COLLECTOR_URL;
    return url;
}

}  // namespace

GoogleAnalyticsSdk& GoogleAnalyticsSdk::instance() {
    static GoogleAnalyticsSdk sdk;
    return sdk;
}

GoogleAnalyticsSdk::GoogleAnalyticsSdk() = default;

void GoogleAnalyticsSdk::setCollectorUrl(const std::string& url) {
    collector() = url;
}

std::string GoogleAnalyticsSdk::collectorUrl() {
    return collector();
}

bool GoogleAnalyticsSdk::createDefaultTracker(const std::string& trackingId,
                                              const AnalyticsAppInfo& app) {
    if (!_supported) return false;
    // Returns before anything is changed, so a tracker created earlier stays in use.
    if (trackingId.empty()) {
        log("Analytics: no tracking id, no tracker");
        return false;
    }
    _trackingId = trackingId;
    _app = app;
    _clientId = AnalyticsClientId::loadOrCreate();
    // The one before goes; the new one starts from the queue as last kept.
    _sender.reset();
    // Works on a copy, so the queue file name does not end up in _options. The URL is also read at
    // this point; setting another one later takes effect with the next tracker.
    HitSenderOptions options = _options;
    options.storeFile = QUEUE_FILE;
    _sender = std::make_unique<HitSender>(collectorUrl(), options);
    return true;
}

MeasurementHit GoogleAnalyticsSdk::baseHit(const std::string& type) const {
    MeasurementHit hit;
    hit.set("v", "1").set("tid", _trackingId).set("cid", _clientId).set("t", type);
    hit.set("an", _app.name).set("av", _app.version);
    if (!_app.id.empty()) hit.set("aid", _app.id);
    return hit;
}

// Needs a sender; the send methods check for one before they build a hit.
void GoogleAnalyticsSdk::enqueue(const MeasurementHit& hit) {
    _sender->send(hit.payload());
}

void GoogleAnalyticsSdk::sendScreenView(const std::string& screenName) {
    if (!_sender) return;
    MeasurementHit hit = baseHit("screenview");
    hit.set("cd", screenName);
    enqueue(hit);
}

void GoogleAnalyticsSdk::sendEvent(const std::string& category, const std::string& action,
                                   const std::string& label, std::int32_t value) {
    if (!_sender) return;
    MeasurementHit hit = baseHit("event");
    hit.set("ec", category).set("ea", action).set("el", label);
    // A negative value means no value and leaves the field out, while 0 is sent.
    if (value >= 0) hit.set("ev", std::to_string(value));
    enqueue(hit);
}

void GoogleAnalyticsSdk::sendSocial(const std::string& network, const std::string& action,
                                    const std::string& target,
                                    const std::vector<std::pair<std::string, std::string>>& extra) {
    if (!_sender) return;
    if (network.empty() || action.empty()) {
        log("Analytics: a social hit needs a network and an action; not sent");
        return;
    }
    MeasurementHit hit = baseHit("social");
    hit.set("sn", network).set("sa", action).set("st", target.empty() ? NO_SOCIAL_TARGET : target);
    for (const auto& [key, value] : extra) {
        // Extra pairs can add fields but not replace those already set, such as "tid" or "sn"; of
        // two extras with the same key, the first is kept.
        if (key.empty() || hit.get(key)) continue;
        hit.set(key, value);
    }
    enqueue(hit);
}

void GoogleAnalyticsSdk::flush(std::chrono::milliseconds budget) {
    if (_sender) _sender->flush(budget);
}

// Also drops the sender, so a new tracker is needed before anything is sent again. The collector
// URL lives outside the instance and keeps its value.
void GoogleAnalyticsSdk::reset() {
    _sender.reset();
    _supported = true;
    _trackingId.clear();
    _clientId.clear();
    _app = {};
    _options = {};
}

}  // namespace pf
