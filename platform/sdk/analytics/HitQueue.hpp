// The hits waiting for the collector, oldest first, within a bound: past it the oldest hit
// goes. Hits handed out for sending still count toward the bound until their batch is settled,
// and come back to the front if it did not get through.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace pf {

// The wall clock: a hit kept in the data folder may be sent by a later run.
using HitClock = std::chrono::system_clock;

struct QueuedHit {
    std::string payload;  // encoded, without the queue time
    HitClock::time_point queuedAt;
};

class HitQueue {
public:
    explicit HitQueue(std::size_t limit);

    // Adds a hit; returns how many of the oldest were dropped to stay within the bound.
    std::size_t push(QueuedHit hit);
    // Moves the oldest waiting hits out for sending: at most maxHits, and no more than
    // maxBytes counting `extraBytes` more per hit. The first hit goes even when it alone is
    // larger. Empty while a batch is out.
    std::vector<QueuedHit> takeBatch(std::size_t maxHits, std::size_t maxBytes,
                                     std::size_t extraBytes);
    // The batch out has been dealt with (delivered, or refused for good).
    void settle();
    // The batch out did not get through: back to the front, the oldest dropped past the bound.
    // Returns how many were dropped.
    std::size_t restore();
    // Drops waiting hits queued before `cutoff`; returns how many.
    std::size_t dropQueuedBefore(HitClock::time_point cutoff);

    // Every hit still kept, oldest first: the batch out (but those the bound gave up), then
    // the waiting ones.
    std::vector<QueuedHit> kept() const;

    std::size_t waiting() const { return _waiting.size(); }
    std::size_t inFlight() const { return _out.size(); }
    std::size_t limit() const { return _limit; }
    // A smaller bound drops the oldest waiting hits at once.
    std::size_t setLimit(std::size_t limit);
    void clear();

private:
    std::size_t trim();

    std::size_t _limit;
    std::deque<QueuedHit> _waiting;
    std::vector<QueuedHit> _out;
    // Hits of the batch out that the bound has already given up, should it come back.
    std::size_t _outDropped = 0;
};

}  // namespace pf
