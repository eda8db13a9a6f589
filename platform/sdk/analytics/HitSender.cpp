#include "platform/sdk/analytics/HitSender.hpp"

#include <algorithm>
#include <thread>

#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/PageBeacon.hpp"
#include "platform/device/Timers.hpp"

namespace pf {
namespace {

// "&qt=" and up to ten digits of milliseconds.
constexpr std::size_t kQueueTimeBytes = 16;
// A kept line: the queue time in milliseconds since the epoch, a blank, the payload.
constexpr std::size_t kStoreLineExtra = 24;

std::string trimmedBase(const std::string& collector) {
    std::string base = collector;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// What our encoder writes: unreserved characters, escapes and the two separators.
bool isEncodedPayload(const std::string& payload) {
    return !payload.empty() && std::all_of(payload.begin(), payload.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '.' || c == '_' || c == '~' || c == '%' || c == '=' || c == '&';
    });
}

std::optional<QueuedHit> parseStoreLine(const std::string& line, std::size_t maxBytes) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos || blank == 0 || blank > 19) return std::nullopt;
    long long millis = 0;
    for (std::size_t i = 0; i < blank; ++i) {
        if (line[i] < '0' || line[i] > '9') return std::nullopt;
        millis = millis * 10 + (line[i] - '0');
    }
    std::string payload = line.substr(blank + 1);
    if (!isEncodedPayload(payload) || payload.size() + kQueueTimeBytes > maxBytes)
        return std::nullopt;
    return QueuedHit{std::move(payload), HitClock::time_point(std::chrono::milliseconds(millis))};
}

}  // namespace

HitSender::HitSender(std::string collectorUrl, HitSenderOptions options)
    : _url(std::move(collectorUrl)),
      _options(std::move(options)),
      _http(MainThreadQueue::instance()),
      _hits(_options.queueLimit),
      _nextDelay(_options.firstRetryDelay) {
    _options.maxBatchHits = std::clamp<std::size_t>(_options.maxBatchHits, 1, _hits.limit());
    // The device's clock, not the display engine's: it keeps going in the background.
    _timer = Timers::instance().every([this](double seconds) { tick(seconds); });
    _pageHidden = PageBeacon::onPageHidden([this] { sendByBeacon(); });
    load();
    trySend();
}

HitSender::~HitSender() {
    _timer.reset();
    _pageHidden.reset();
    _http.cancelAll();
}

std::string HitSender::hitEndpoint(const std::string& collector) {
    const std::string base = trimmedBase(collector);
    return endsWith(base, "/collect") ? base : base + "/collect";
}

std::string HitSender::batchEndpoint(const std::string& collector) {
    const std::string hit = hitEndpoint(collector);
    return hit.substr(0, hit.size() - std::string("collect").size()) + "batch";
}

void HitSender::logDropped(std::size_t dropped) {
    if (dropped == 0) return;
    _changed = true;
    log("Analytics: queue full, dropped " + std::to_string(dropped) + " oldest hit(s)");
}

void HitSender::setQueueLimit(std::size_t limit) {
    _options.queueLimit = limit;
    logDropped(_hits.setLimit(limit));
    _options.maxBatchHits = std::clamp<std::size_t>(_options.maxBatchHits, 1, _hits.limit());
}

void HitSender::load() {
    if (_options.storeFile.empty()) return;
    Files::removeStaleTemporaries(_options.storeFile);
    const std::size_t cap = _options.queueLimit * (_options.maxHitBytes + kStoreLineExtra);
    const std::optional<std::string> text = Files::readDataFile(_options.storeFile, cap);
    if (!text) {
        if (Files::dataFileExists(_options.storeFile)) {
            log("Analytics: the kept hits are unreadable; starting with none");
            _changed = true;
        }
        return;
    }
    std::size_t kept = 0, bad = 0, start = 0;
    while (start < text->size()) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        if (end > start) {
            if (auto hit = parseStoreLine(text->substr(start, end - start), _options.maxHitBytes)) {
                _hits.push(std::move(*hit));
                ++kept;
            } else {
                ++bad;
            }
        }
        start = end + 1;
    }
    if (bad > 0) {
        log("Analytics: " + std::to_string(bad) + " kept hit(s) were corrupt and are dropped");
        _changed = true;
    }
    if (kept > 0) log("Analytics: " + std::to_string(kept) + " hit(s) kept from an earlier run");
}

void HitSender::store() {
    if (!_changed || _options.storeFile.empty()) return;
    std::string text;
    for (const QueuedHit& hit : _hits.kept()) {
        const auto millis =
            std::chrono::duration_cast<std::chrono::milliseconds>(hit.queuedAt.time_since_epoch())
                .count();
        text += std::to_string(std::max<long long>(0, millis)) + ' ' + hit.payload + '\n';
    }
    // Nothing to keep and nothing kept: no file to make.
    if (text.empty() && !Files::dataFileExists(_options.storeFile)) {
        _changed = false;
        return;
    }
    // A failure is logged by the writer; the hits still wait in memory, and the next change
    // tries again.
    if (Files::writeDataFileAtomic(_options.storeFile, text)) _changed = false;
}

void HitSender::send(std::string payload) {
    if (payload.size() + kQueueTimeBytes > _options.maxHitBytes) {
        log("Analytics: a hit of " + std::to_string(payload.size()) +
            " bytes is over the protocol's limit, dropped");
        return;
    }
    _changed = true;
    logDropped(_hits.push({std::move(payload), HitClock::now()}));
    trySend();
}

void HitSender::tick(double seconds) {
    if (_retryIn > 0) {
        _retryIn -= seconds;
        if (_retryIn <= 0) {
            _retryIn = 0;
            trySend();
        }
    }
    store();
}

void HitSender::flush(std::chrono::milliseconds budget) {
    const auto deadline = std::chrono::steady_clock::now() + budget;
    _flushDeadline = deadline;
    _retryIn = 0;
    trySend();
    // Until everything went, or a request failed (a retry pause began), or time is up.
    while (std::chrono::steady_clock::now() < deadline && _hits.inFlight() > 0) {
        if (MainThreadQueue::instance().drain() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    _http.cancelAll();
    if (_hits.inFlight() > 0) logDropped(_hits.restore());
    _flushDeadline.reset();
    _changed = true;
    store();
}

void HitSender::dropStale(HitClock::time_point now) {
    if (const std::size_t stale = _hits.dropQueuedBefore(now - _options.maxQueueTime)) {
        _changed = true;
        log("Analytics: dropped " + std::to_string(stale) +
            " hit(s) queued too long for the collector");
    }
}

// One line per hit, each with the time it waited.
std::string HitSender::batchBody(const std::vector<QueuedHit>& batch,
                                 HitClock::time_point now) const {
    std::string body;
    for (const QueuedHit& hit : batch) {
        if (!body.empty()) body += '\n';
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(now - hit.queuedAt).count();
        body += hit.payload + "&qt=" + std::to_string(std::max<long long>(0, waited));
    }
    return body;
}

void HitSender::sendByBeacon() {
    if (_url.empty() || _hits.inFlight() > 0 || _hits.waiting() == 0) return;
    const auto now = HitClock::now();
    dropStale(now);
    std::size_t sent = 0;
    while (_hits.waiting() > 0) {
        const std::vector<QueuedHit> batch =
            _hits.takeBatch(_options.maxBatchHits, _options.maxBatchBytes, kQueueTimeBytes);
        if (batch.empty()) break;
        _changed = true;
        // The browser bounds what its beacons may carry at once: what it refuses waits.
        if (!PageBeacon::send(batchEndpoint(_url), batchBody(batch, now))) {
            logDropped(_hits.restore());
            break;
        }
        _hits.settle();
        sent += batch.size();
    }
    if (sent > 0) {
        _nextDelay = _options.firstRetryDelay;
        log("Analytics: " + std::to_string(sent) + " hit(s) handed to the page's beacon");
    }
    // The page may not run again: keep the queue's file as it now is.
    store();
}

void HitSender::trySend() {
    if (_url.empty() || _retryIn > 0 || _hits.inFlight() > 0 || _hits.waiting() == 0) return;
    const auto now = HitClock::now();
    dropStale(now);
    HttpOptions http;
    http.connectTimeout = _options.connectTimeout;
    http.totalTimeout = _options.requestTimeout;
    if (_flushDeadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            *_flushDeadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        http.connectTimeout = std::min(http.connectTimeout, left);
        http.totalTimeout = std::min(http.totalTimeout, left);
    }
    std::vector<QueuedHit> batch =
        _hits.takeBatch(_options.maxBatchHits, _options.maxBatchBytes, kQueueTimeBytes);
    if (batch.empty()) return;
    std::string body = batchBody(batch, now);
    http.maxResponseBytes = 64 * 1024;
    http.maxRedirects = 0;
    const std::size_t count = batch.size();
    const std::string endpoint = count == 1 ? hitEndpoint(_url) : batchEndpoint(_url);
    // The callback dies with the client, which dies with this sender: `this` is safe in it.
    // A single hit is a form body; a batch is one such line per hit.
    const char* type = count == 1 ? "application/x-www-form-urlencoded" : "text/plain";
    _http.post(
        endpoint, std::move(body), type,
        [this, count](HttpResult result) { finished(result, count); }, http);
}

void HitSender::finished(const HttpResult& result, std::size_t count) {
    _changed = true;
    if (result.ok) {
        _hits.settle();
        _nextDelay = _options.firstRetryDelay;
        trySend();
        return;
    }
    const long status = result.status;
    const bool worthRetrying = status == 0 || status >= 500 || status == 408 || status == 429;
    if (!worthRetrying) {
        // The collector understood and refused them: sending them again would change nothing.
        _hits.settle();
        log("Analytics: the collector refused " + std::to_string(count) + " hit(s) (HTTP status " +
            std::to_string(status) + ")");
        trySend();
        return;
    }
    logDropped(_hits.restore());
    _retryIn = std::max(_nextDelay, 1.0 / 120);
    _nextDelay = std::min(_nextDelay * 2, _options.maxRetryDelay);
    log("Analytics: collector unreachable, " + std::to_string(_hits.waiting()) +
        " hit(s) kept for a retry");
}

}  // namespace pf
