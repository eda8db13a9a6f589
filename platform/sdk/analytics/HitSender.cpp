#include "platform/sdk/analytics/HitSender.hpp"

#include <algorithm>
#include <thread>

#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/PageBeacon.hpp"
#include "platform/device/Timers.hpp"
#include "platform/sdk/analytics/HitJournal.hpp"

namespace pf {
namespace {

// "&qt=" and up to twelve digits of milliseconds.
constexpr std::size_t kQueueTimeBytes = 16;
// A journal line beyond its payload: the kind, the sequence number, the queue time, blanks.
constexpr std::size_t kJournalLineExtra = 40;
// A journal is compacted once it holds more than twice what the queue needs, and this more.
constexpr std::size_t kCompactSlack = 32 * 1024;
// Sends of a hit whose answer was lost, after which it is taken as delivered.
constexpr int kMaxLostAnswers = 2;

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
      _options(std::move(options)),
      _http(MainThreadQueue::instance()),
      _hits(_options.queueLimit),
      _nextDelay(_options.firstRetryDelay),
      _jitter(std::random_device{}()),
      _nextWriteDelay(_options.firstWriteRetryDelay) {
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

// Once per episode of a full queue; the episode ends when the queue is below its bound again.
void HitSender::logDropped(std::size_t dropped) {
    if (dropped == 0) return;
    if (_dropEpisode) {
        _droppedInEpisode += dropped;
        return;
    }
    _dropEpisode = true;
    log("Analytics: queue full, dropped " + std::to_string(dropped) + " oldest hit(s)");
}

void HitSender::endDropEpisode() {
    if (!_dropEpisode) return;
    if (_droppedInEpisode > 0) {
        log("Analytics: " + std::to_string(_droppedInEpisode) +
            " more hit(s) dropped while the queue was full");
    }
    _dropEpisode = false;
    _droppedInEpisode = 0;
}

void HitSender::setQueueLimit(std::size_t limit) {
    _options.queueLimit = limit;
    logDropped(_hits.setLimit(limit));
    _options.maxBatchHits = std::clamp<std::size_t>(_options.maxBatchHits, 1, _hits.limit());
    journal();
}

void HitSender::load() {
    if (_options.storeFile.empty()) return;
    // Only the run that may write the data folder reads the queue from it: another would send
    // the same hits again, and could never mark them sent.
    _keep = Files::dataDirWritable();
    if (!_keep) return;
    Files::removeStaleTemporaries(_options.storeFile);
    // A journal is compacted at about twice the queue; four times is far past anything ours.
    const std::size_t cap =
        4 * _options.queueLimit * (_options.maxHitBytes + kJournalLineExtra) + kCompactSlack;
    const std::optional<std::string> text = Files::readDataFile(_options.storeFile, cap);
    if (!text) {
        // Nothing kept: the file is made with the first hit.
        _storeState = StoreState::Rewrite;
        if (Files::dataFileExists(_options.storeFile)) {
            log("Analytics: the kept hits are unreadable; starting with none");
            store();
        }
        return;
    }
    const HitJournal::Contents kept = HitJournal::parse(
        *text, _options.maxHitBytes - std::min(_options.maxHitBytes, kQueueTimeBytes),
        _hits.limit());
    for (const QueuedHit& hit : kept.hits) _hits.push(hit);
    _hits.setNextSeq(kept.lastSeq + 1);
    _hits.takeRemoved();
    _hits.takeLostAnswers();
    _fileBytes = text->size();
    if (kept.bad > 0) {
        log("Analytics: " + std::to_string(kept.bad) +
            " line(s) of the kept hits were corrupt and are skipped");
    }
    if (kept.overLimit > 0) logDropped(kept.overLimit);
    if (!kept.hits.empty()) {
        log("Analytics: " + std::to_string(kept.hits.size()) + " hit(s) kept from an earlier run");
    }
    // The earlier format, or anything skipped: rewritten as a clean journal now.
    if (kept.legacy || kept.bad > 0 || kept.overLimit > 0) {
        _storeState = StoreState::Rewrite;
        store();
    }
}

void HitSender::journal() {
    const std::vector<std::uint64_t> removed = _hits.takeRemoved();
    const std::vector<std::uint64_t> lost = _hits.takeLostAnswers();
    if (_dropEpisode && _hits.waiting() + _hits.inFlight() < _hits.limit()) endDropEpisode();
    if (!keeping()) {
        _pending.clear();
        return;
    }
    if (_storeState != StoreState::Rewrite) {
        _pending += HitJournal::lostAnswers(lost) + HitJournal::removed(removed);
        if (!_pending.empty()) _storeState = StoreState::Append;
    }
    writeJournal();
}

void HitSender::writeJournal() {
    if (!keeping() || _storeState == StoreState::Current || _writeRetryIn > 0) return;
    const std::string& file = _options.storeFile;
    if (_storeState == StoreState::Append && _fileBytes + _pending.size() > kCompactSlack) {
        std::size_t live = HitJournal::header().size();
        for (const QueuedHit& hit : _hits.kept()) live += hit.payload.size() + kJournalLineExtra;
        if (_fileBytes + _pending.size() > 2 * live + kCompactSlack)
            _storeState = StoreState::Rewrite;
    }
    bool written = false;
    if (_storeState == StoreState::Append) {
        written = Files::appendDataFile(file, _pending);
        if (written) {
            _fileBytes += _pending.size();
            if (!_unsynced) _syncIn = _options.syncInterval;
            _unsynced = true;
        } else {
            // Part of it may be in the file: only a whole rewrite is sure to be right.
            _storeState = StoreState::Rewrite;
        }
    } else {
        const std::vector<QueuedHit> kept = _hits.kept();
        // Nothing to keep and nothing kept: no file to make.
        if (kept.empty() && !Files::dataFileExists(file)) {
            written = true;
            _fileBytes = 0;
        } else {
            const std::string text = HitJournal::compacted(kept);
            written = Files::writeDataFileAtomic(file, text);
            if (written) {
                _fileBytes = text.size();
                _unsynced = false;
            }
        }
    }
    if (written) {
        _pending.clear();
        _storeState = StoreState::Current;
        _nextWriteDelay = _options.firstWriteRetryDelay;
        return;
    }
    // A full disk, say: the writer logged it once; the hits wait in memory meanwhile, and a
    // growing pause keeps the tries from filling the log or the disk's last blocks.
    _pending.clear();
    _writeRetryIn = std::max(_nextWriteDelay, 1.0 / 120);
    _nextWriteDelay = std::min(_nextWriteDelay * 2, _options.maxWriteRetryDelay);
}

void HitSender::store() {
    writeJournal();
}

void HitSender::send(std::string payload) {
    if (payload.size() + kQueueTimeBytes > _options.maxHitBytes) {
        log("Analytics: a hit of " + std::to_string(payload.size()) +
            " bytes is over the protocol's limit, dropped");
        return;
    }
    QueuedHit hit{std::move(payload), HitClock::now(), _hits.nextSeq()};
    // Written now: a kill before the next turn of the loop must not lose it.
    if (keeping() && _storeState != StoreState::Rewrite) {
        _pending += HitJournal::added(hit);
        _storeState = StoreState::Append;
    }
    logDropped(_hits.push(std::move(hit)));
    journal();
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
    if (_writeRetryIn > 0) {
        _writeRetryIn -= seconds;
        if (_writeRetryIn <= 0) {
            _writeRetryIn = 0;
            writeJournal();
        }
    }
    // Appends reach the disk together, every few seconds, rather than one flush per hit.
    if (_unsynced) {
        _syncIn -= seconds;
        if (_syncIn <= 0) {
            _unsynced = false;
            Files::syncDataFile(_options.storeFile);
        }
    }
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
    // What is still out is kept as if it had not gone: whether it arrived cannot be told.
    if (_hits.inFlight() > 0) _hits.restore();
    _flushDeadline.reset();
    endDropEpisode();
    // The run is ending: one more try at the file, whatever pause a failure began.
    _writeRetryIn = 0;
    writeJournal();
    if (_unsynced) {
        _unsynced = false;
        Files::syncDataFile(_options.storeFile);
    }
}

void HitSender::dropStale(HitClock::time_point now) {
    if (const std::size_t stale = _hits.dropQueuedBefore(now - _options.maxQueueTime)) {
        log("Analytics: dropped " + std::to_string(stale) +
            " hit(s) queued too long for the collector");
        journal();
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
        const std::vector<QueuedHit> batch = _hits.takeBatch(
            _options.maxBatchHits, _options.maxBatchBytes, kQueueTimeBytes, _answered);
        if (batch.empty()) break;
        // The browser bounds what its beacons may carry at once: what it refuses waits.
        if (!PageBeacon::send(batchEndpoint(_url), batchBody(batch, now))) {
            _hits.restore();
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
    journal();
}

void HitSender::backOff() {
    const double cut = std::uniform_real_distribution<double>(
        0, std::clamp(_options.retryJitter, 0.0, 1.0))(_jitter);
    _retryIn = std::max(_nextDelay * (1 - cut), 1.0 / 120);
    _nextDelay = std::min(_nextDelay * 2, _options.maxRetryDelay);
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
    // Hits whose answer was lost wait until the collector has answered in full again.
    std::vector<QueuedHit> batch =
        _hits.takeBatch(_options.maxBatchHits, _options.maxBatchBytes, kQueueTimeBytes, _answered);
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
    const long status = result.status;
    // A success status says the collector took them, even should the rest of its answer be cut.
    if (result.ok || (status >= 200 && status < 300)) {
        _hits.settle();
        _answered = true;
        _nextDelay = _options.firstRetryDelay;
        journal();
        trySend();
        return;
    }
    const bool worthRetrying = status == 0 || status >= 500 || status == 408 || status == 429;
    if (!worthRetrying) {
        // The collector understood and refused them: sending them again would change nothing.
        _hits.settle();
        _answered = true;
        journal();
        log("Analytics: the collector refused " + std::to_string(count) + " hit(s) (HTTP status " +
            std::to_string(status) + ")");
        trySend();
        return;
    }
    if (status == 0 && result.requestSent) {
        // The whole request went out but its answer was cut or never came: the collector may
        // well have taken the batch, and sending it again at once is how one batch became
        // many copies. Its hits wait until a later request is answered in full (the collector
        // is working again) and then go once more; a hit whose answer was lost twice is taken
        // as delivered. Duplicates stay rare, and no hit is given up on one lost answer.
        _answered = false;
        const std::size_t settled = _hits.answerLost(kMaxLostAnswers);
        log("Analytics: the collector's answer was lost; " +
            std::to_string(_hits.withLostAnswers()) + " hit(s) wait until it answers again" +
            (settled > 0 ? ", " + std::to_string(settled) + " taken as delivered" : ""));
    } else {
        _hits.restore();
        log("Analytics: collector unreachable, " + std::to_string(_hits.waiting()) +
            " hit(s) kept for a retry");
    }
    journal();
    backOff();
}

}  // namespace pf
