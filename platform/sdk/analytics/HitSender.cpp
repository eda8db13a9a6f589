#include "platform/sdk/analytics/HitSender.hpp"

#include <algorithm>

#include "platform/device/Log.hpp"

namespace pf {
namespace {

// "&qt=" and up to ten digits of milliseconds.
constexpr std::size_t kQueueTimeBytes = 16;

std::string trimmedBase(const std::string& collector) {
    std::string base = collector;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

HitSender::HitSender(std::string collectorUrl, HitSenderOptions options)
    : _url(std::move(collectorUrl)),
      _options(options),
      _http(_completions),
      _hits(options.queueLimit),
      _nextDelay(options.firstRetryDelay) {
    _options.maxBatchHits = std::clamp<std::size_t>(_options.maxBatchHits, 1, _hits.limit());
}

HitSender::~HitSender() {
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

void HitSender::setQueueLimit(std::size_t limit) {
    _options.queueLimit = limit;
    const std::size_t dropped = _hits.setLimit(limit);
    _options.maxBatchHits = std::clamp<std::size_t>(_options.maxBatchHits, 1, _hits.limit());
    if (dropped > 0)
        log("Analytics: queue full, dropped " + std::to_string(dropped) + " oldest hit(s)");
}

void HitSender::send(std::string payload) {
    if (payload.size() + kQueueTimeBytes > _options.maxHitBytes) {
        log("Analytics: a hit of " + std::to_string(payload.size()) +
            " bytes is over the protocol's limit, dropped");
        return;
    }
    const std::size_t dropped = _hits.push({std::move(payload), std::chrono::steady_clock::now()});
    if (dropped > 0)
        log("Analytics: queue full, dropped " + std::to_string(dropped) + " oldest hit(s)");
    trySend();
}

void HitSender::tick(double seconds) {
    _completions.drain();
    if (_retryIn > 0) {
        _retryIn -= seconds;
        if (_retryIn <= 0) {
            _retryIn = 0;
            trySend();
        }
    }
}

void HitSender::trySend() {
    if (_url.empty() || _retryIn > 0 || _hits.inFlight() > 0 || _hits.waiting() == 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (const std::size_t stale = _hits.dropQueuedBefore(now - _options.maxQueueTime)) {
        log("Analytics: dropped " + std::to_string(stale) +
            " hit(s) queued too long for the collector");
    }
    std::vector<QueuedHit> batch =
        _hits.takeBatch(_options.maxBatchHits, _options.maxBatchBytes, kQueueTimeBytes);
    if (batch.empty()) return;
    std::string body;
    for (const QueuedHit& hit : batch) {
        if (!body.empty()) body += '\n';
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(now - hit.queuedAt).count();
        body += hit.payload + "&qt=" + std::to_string(std::max<long long>(0, waited));
    }
    HttpOptions http;
    http.connectTimeout = _options.connectTimeout;
    http.totalTimeout = _options.requestTimeout;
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
    const std::size_t dropped = _hits.restore();
    if (dropped > 0)
        log("Analytics: queue full, dropped " + std::to_string(dropped) + " oldest hit(s)");
    _retryIn = std::max(_nextDelay, 1.0 / 120);
    _nextDelay = std::min(_nextDelay * 2, _options.maxRetryDelay);
    log("Analytics: collector unreachable, " + std::to_string(_hits.waiting()) +
        " hit(s) kept for a retry");
}

}  // namespace pf
