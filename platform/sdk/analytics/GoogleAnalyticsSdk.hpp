// Our Google Analytics layer: a default tracker that turns screen views, events and social
// interactions into Measurement Protocol hits (protocol version, tracking id, this install's
// client id, hit type, app name and version) and hands them to a HitSender for the collector.
// The collector's address is a build setting, overridable at run time (--analytics-url). The
// tracker's queue is kept in the user data folder, so hits a run could not send go with the next.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/analytics/HitSender.hpp"
#include "platform/sdk/analytics/MeasurementHit.hpp"

namespace pf {

struct AnalyticsAppInfo {
    std::string name;
    std::string version;
    std::string id;  // the application id; empty for none
};

class GoogleAnalyticsSdk {
public:
    static GoogleAnalyticsSdk& instance();

    // The collector that trackers made from now on send to; empty sends nothing (hits wait).
    static void setCollectorUrl(const std::string& url);
    static std::string collectorUrl();

    // Whether the layer works on this device (on the desktop it does; tests may say no).
    bool isSupported() const { return _supported; }
    void setSupported(bool supported) { _supported = supported; }

    static inline const std::string QUEUE_FILE = "analytics-hits";
    // The social target sent when the caller gives none: the protocol needs one.
    static inline const std::string NO_SOCIAL_TARGET = "(not set)";

    // Makes the default tracker for the tracking id, with the queue kept in the data folder;
    // one made before goes.
    // Reads (or makes) the client id in the user data folder. False when unsupported or
    // the tracking id is empty.
    bool createDefaultTracker(const std::string& trackingId, const AnalyticsAppInfo& app);
    bool hasTracker() const { return _sender != nullptr; }

    // Each does nothing without a tracker.
    void sendScreenView(const std::string& screenName);
    // A negative value is left out: the protocol takes none.
    void sendEvent(const std::string& category, const std::string& action, const std::string& label,
                   std::int32_t value);
    // `extra` adds parameters of the caller's own; it cannot replace the hit's core ones.
    // Without a network or an action no hit is sent; without a target, NO_SOCIAL_TARGET goes.
    void sendSocial(const std::string& network, const std::string& action,
                    const std::string& target,
                    const std::vector<std::pair<std::string, std::string>>& extra = {});

    // The app is ending: one bounded try to deliver the tracker's queue, which is kept.
    void flush(std::chrono::milliseconds budget);

    // The tracker's sender, or nullptr.
    HitSender* sender() { return _sender.get(); }
    const std::string& clientId() const { return _clientId; }
    // Limits of trackers made from now on.
    void setSenderOptions(const HitSenderOptions& options) { _options = options; }

    // Back to the state at start: no tracker, supported, default limits.
    void reset();

private:
    GoogleAnalyticsSdk();
    MeasurementHit baseHit(const std::string& type) const;
    void enqueue(const MeasurementHit& hit);

    bool _supported = true;
    std::string _trackingId;
    std::string _clientId;
    AnalyticsAppInfo _app;
    HitSenderOptions _options;
    std::unique_ptr<HitSender> _sender;
};

}  // namespace pf
