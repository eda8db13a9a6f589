#include "platform/sdk/analytics/HitQueue.hpp"

#include <algorithm>

namespace pf {

HitQueue::HitQueue(std::size_t limit) : _limit(std::max<std::size_t>(1, limit)) {}

std::size_t HitQueue::push(QueuedHit hit) {
    _waiting.push_back(std::move(hit));
    return trim();
}

std::size_t HitQueue::trim() {
    std::size_t dropped = 0;
    while (_waiting.size() + _out.size() - _outDropped > _limit) {
        // The batch out holds the oldest hits: give those up first, then the oldest waiting.
        if (_outDropped < _out.size()) {
            ++_outDropped;
        } else {
            _waiting.pop_front();
        }
        ++dropped;
    }
    return dropped;
}

std::vector<QueuedHit> HitQueue::takeBatch(std::size_t maxHits, std::size_t maxBytes,
                                           std::size_t extraBytes) {
    std::vector<QueuedHit> batch;
    if (!_out.empty()) return batch;
    std::size_t bytes = 0;
    while (!_waiting.empty() && batch.size() < maxHits) {
        // One line per hit, separated by line breaks.
        const std::size_t size =
            _waiting.front().payload.size() + extraBytes + (batch.empty() ? 0 : 1);
        if (!batch.empty() && bytes + size > maxBytes) break;
        bytes += size;
        batch.push_back(std::move(_waiting.front()));
        _waiting.pop_front();
    }
    _out = batch;
    _outDropped = 0;
    return batch;
}

void HitQueue::settle() {
    _out.clear();
    _outDropped = 0;
}

std::size_t HitQueue::restore() {
    const std::size_t given = std::min(_outDropped, _out.size());
    for (auto it = _out.rbegin(); it != _out.rend() - static_cast<std::ptrdiff_t>(given); ++it) {
        _waiting.push_front(std::move(*it));
    }
    _out.clear();
    _outDropped = 0;
    return given + trim();
}

std::size_t HitQueue::dropQueuedBefore(HitClock::time_point cutoff) {
    std::size_t dropped = 0;
    while (!_waiting.empty() && _waiting.front().queuedAt < cutoff) {
        _waiting.pop_front();
        ++dropped;
    }
    return dropped;
}

std::vector<QueuedHit> HitQueue::kept() const {
    std::vector<QueuedHit> all(
        _out.begin() + static_cast<std::ptrdiff_t>(std::min(_outDropped, _out.size())), _out.end());
    all.insert(all.end(), _waiting.begin(), _waiting.end());
    return all;
}

std::size_t HitQueue::setLimit(std::size_t limit) {
    _limit = std::max<std::size_t>(1, limit);
    return trim();
}

void HitQueue::clear() {
    _waiting.clear();
    _out.clear();
    _outDropped = 0;
}

}  // namespace pf
