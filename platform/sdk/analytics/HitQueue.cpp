/*
 * Holds the hits in one deque and marks those handed out instead of moving them, so a failed batch
 * keeps its place. A batch taken is closed by settling, restoring or counting a lost answer, and
 * until then no other is given. The count of marked hits must match the marks, so removals adjust
 * it, and they also note the sequence number for the journal.
 */
#include "platform/sdk/analytics/HitQueue.hpp"

#include <algorithm>
#include <utility>

namespace pf {

HitQueue::HitQueue(std::size_t limit) : _limit(std::max<std::size_t>(1, limit)) {}

template <typename Pick>
std::size_t HitQueue::removeIf(Pick pick) {
    std::size_t removed = 0;
    for (auto it = _hits.begin(); it != _hits.end();) {
        if (pick(*it)) {
            if (it->out) --_out;
            _removed.push_back(it->hit.seq);
            it = _hits.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

std::size_t HitQueue::push(QueuedHit hit) {
    // With 8 next, a hit numbered 5 becomes 8, while one numbered 12 keeps its number and the next
    // becomes 13.
    if (hit.seq == 0 || hit.seq < _nextSeq) hit.seq = _nextSeq;
    _nextSeq = hit.seq + 1;
    _hits.push_back({std::move(hit), false});
    // The bound is at least 1, so the hit just added at the back survives.
    return trim();
}

std::size_t HitQueue::trim() {
    std::size_t dropped = 0;
    // The oldest go first, even out: should their batch come back, they are gone.
    while (_hits.size() > _limit) {
        if (_hits.front().out) --_out;
        _removed.push_back(_hits.front().hit.seq);
        _hits.pop_front();
        ++dropped;
    }
    return dropped;
}

std::vector<QueuedHit> HitQueue::takeBatch(std::size_t maxHits, std::size_t maxBytes,
                                           std::size_t extraBytes, bool withLostAnswers) {
    std::vector<QueuedHit> batch;
    // Closing a batch acts on every marked hit, so two batches out at once could not be told
    // apart.
    if (_out > 0) return batch;
    std::size_t bytes = 0;
    for (Entry& entry : _hits) {
        if (batch.size() >= maxHits) break;
        if (!withLostAnswers && entry.hit.lostAnswers > 0) continue;
        // One line per hit, separated by line breaks.
        const std::size_t size = entry.hit.payload.size() + extraBytes + (batch.empty() ? 0 : 1);
        // With 100 bytes allowed and 16 extra, two payloads of 40 count 56 and 57: the second
        // stays, as 113 is too much.
        if (!batch.empty() && bytes + size > maxBytes) break;
        bytes += size;
        entry.out = true;
        batch.push_back(entry.hit);
    }
    _out = batch.size();
    return batch;
}

void HitQueue::settle() {
    if (_out > 0) removeIf([](const Entry& e) { return e.out; });
    _out = 0;
}

void HitQueue::restore() {
    for (Entry& entry : _hits) entry.out = false;
    _out = 0;
}

std::size_t HitQueue::answerLost(int maxLostAnswers) {
    // Counting comes before removal, so a hit that reaches the maximum is noted both as lost and
    // as removed.
    for (Entry& entry : _hits) {
        if (!entry.out) continue;
        ++entry.hit.lostAnswers;
        _lost.push_back(entry.hit.seq);
    }
    const std::size_t settled =
        removeIf([&](const Entry& e) { return e.out && e.hit.lostAnswers >= maxLostAnswers; });
    restore();
    return settled;
}

std::size_t HitQueue::dropQueuedBefore(HitClock::time_point cutoff) {
    // Hits that are out stay whatever their age, since their batch is still undecided.
    return removeIf([&](const Entry& e) { return !e.out && e.hit.queuedAt < cutoff; });
}

std::vector<QueuedHit> HitQueue::kept() const {
    std::vector<QueuedHit> all;
    all.reserve(_hits.size());
    for (const Entry& entry : _hits) all.push_back(entry.hit);
    return all;
}

std::size_t HitQueue::withLostAnswers() const {
    return static_cast<std::size_t>(std::count_if(_hits.begin(), _hits.end(), [](const Entry& e) {
        return !e.out && e.hit.lostAnswers > 0;
    }));
}

std::size_t HitQueue::setLimit(std::size_t limit) {
    _limit = std::max<std::size_t>(1, limit);
    return trim();
}

std::vector<std::uint64_t> HitQueue::takeRemoved() {
    // Handing over the list also empties it, so each removal is reported once.
    return std::exchange(_removed, {});
}

std::vector<std::uint64_t> HitQueue::takeLostAnswers() {
    return std::exchange(_lost, {});
}

}  // namespace pf
