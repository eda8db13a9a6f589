// Carries encoded hits to a Measurement Protocol collector: one request at a time over HTTP
// (off the main thread), one hit to the hit endpoint or up to 20 to the batch endpoint within
// the protocol's size limits. While the collector cannot be reached the hits wait in a bounded
// queue (oldest dropped first) and the sender tries again after a pause that grows
// exponentially, with jitter, up to a bound.
//
// A batch whose request went out but whose answer was cut or never came may have been taken:
// its hits are sent again only once the collector has answered a later request in full, and
// at most once more. Copies stay rare while nothing that may be lost is given up for good.
//
// The sender runs on the device's own timers, so hits go out while the app is in the
// background too. The queue can be kept in a file of the user data folder, as a journal that
// each hit is appended to when it is made (HitJournal), so that a later run sends what this
// one could not. A request under way is asynchronous work of the app like any other (the
// driver's `settle` waits for it); its completion comes through the app's queue, and a slow
// or failing collector costs a frame nothing.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/device/HttpClient.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/events/Subscription.hpp"
#include "platform/sdk/analytics/HitQueue.hpp"

namespace pf {

struct HitSenderOptions {
    std::size_t queueLimit = 500;
    std::size_t maxBatchHits = 20;
    std::size_t maxHitBytes = 8 * 1024;
    std::size_t maxBatchBytes = 16 * 1024;
    // Seconds on the device's clock before the first retry; doubled after each failure up to
    // maxRetryDelay. Each pause is shortened by a random part of up to `retryJitter` of it,
    // so that many devices cut off together do not come back together.
    double firstRetryDelay = 2;
    double maxRetryDelay = 120;
    double retryJitter = 0.5;
    std::chrono::milliseconds connectTimeout = network::ANALYTICS_HIT.connect;
    std::chrono::milliseconds requestTimeout = network::ANALYTICS_HIT.total;
    // The collector may ignore hits queued longer than this; they are dropped instead.
    std::chrono::milliseconds maxQueueTime{4 * 60 * 60 * 1000};
    // The data-folder file that keeps the queue between runs; empty keeps nothing.
    std::string storeFile;
    // Seconds between two flushes of the journal to the disk while hits are appended: a
    // kill of the app loses nothing appended, a power cut at most what came in this time.
    double syncInterval = 5;
    // After a failed write of the journal (a full disk), seconds before the next try; doubled
    // after each failure up to maxWriteRetryDelay.
    double firstWriteRetryDelay = 1;
    double maxWriteRetryDelay = 60;
};

class HitSender {
public:
    explicit HitSender(std::string collectorUrl, HitSenderOptions options = {});
    ~HitSender();
    HitSender(const HitSender&) = delete;
    HitSender& operator=(const HitSender&) = delete;

    // Main thread. Queues an encoded hit and sends it at once when nothing is out and no
    // retry is waiting.
    void send(std::string payload);
    // Main thread, each turn of the device loop (the device's timers call it): advances the
    // retry pauses by `seconds` and keeps the queue's file up to date.
    void tick(double seconds);
    // The app is ending: one try, within `budget` of wall time, to deliver what waits (a retry
    // pause is cut short); what is still out is given up and kept for the next run. Drains the
    // app's queue meanwhile, where the answer arrives.
    void flush(std::chrono::milliseconds budget);
    // The page is hidden (on the web): the waiting hits go by beacon to the batch endpoint, in
    // batches within the protocol's limits, each settled only when the browser took it; the
    // rest keep waiting. A batch out by HTTP is left to finish.
    void sendByBeacon();

    std::size_t waiting() const { return _hits.waiting(); }
    std::size_t inFlight() const { return _hits.inFlight(); }
    // Waiting hits held back until the collector answers in full (their last answer was lost).
    std::size_t heldBack() const { return _answered ? 0 : _hits.withLostAnswers(); }
    bool retryPending() const { return _retryIn > 0; }
    // The pause before the next retry, in seconds of the device's clock.
    double retryIn() const { return _retryIn; }
    // Whether the queue's file is behind the queue (a write failed and waits for its retry).
    bool storeBehind() const { return _storeState != StoreState::Current; }
    const std::string& collectorUrl() const { return _url; }
    const HitSenderOptions& options() const { return _options; }
    // A smaller bound drops the oldest waiting hits at once.
    void setQueueLimit(std::size_t limit);
    // Brings the queue's file up to date now (unless a failed write waits for its retry).
    void store();

    // The hit endpoint is the collector address itself when it ends in "/collect", else that
    // address with "/collect" added; the batch endpoint is its sibling "/batch".
    static std::string hitEndpoint(const std::string& collector);
    static std::string batchEndpoint(const std::string& collector);

private:
    // The journal's file against the queue: up to date, behind by the lines in _pending, or
    // to be rewritten whole (missing, of the earlier format, or an append failed midway).
    enum class StoreState { Current, Append, Rewrite };

    void trySend();
    std::string batchBody(const std::vector<QueuedHit>& batch, HitClock::time_point now) const;
    void dropStale(HitClock::time_point now);
    void finished(const HttpResult& result, std::size_t count);
    void load();
    void logDropped(std::size_t dropped);
    void endDropEpisode();
    void backOff();
    // Records the queue's changes for the journal and writes them at once.
    void journal();
    void writeJournal();
    bool keeping() const { return !_options.storeFile.empty() && _keep; }

    std::string _url;
    HitSenderOptions _options;
    HttpClient _http;
    HitQueue _hits;
    double _retryIn = 0;
    double _nextDelay;
    std::minstd_rand _jitter;
    // Whether the collector has answered a request of this run in full.
    bool _answered = false;
    // Hits dropped by the bound since the queue was last below it; the first drop is logged.
    std::size_t _droppedInEpisode = 0;
    bool _dropEpisode = false;

    bool _keep = false;
    StoreState _storeState = StoreState::Current;
    std::string _pending;
    // Bytes of the file, and of a file compacted now: past twice the latter it is compacted.
    std::size_t _fileBytes = 0;
    double _writeRetryIn = 0;
    double _nextWriteDelay;
    double _syncIn = 0;
    bool _unsynced = false;
    // While flushing: the end of the budget, which bounds the requests made meanwhile.
    std::optional<std::chrono::steady_clock::time_point> _flushDeadline;
    Subscription _timer;
    Subscription _pageHidden;
};

}  // namespace pf
