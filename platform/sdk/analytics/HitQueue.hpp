// The hits waiting for the collector, oldest first, within a bound: past it the oldest hit
// goes. Hits handed out for sending still count toward the bound until their batch is settled,
// and wait again in their place if it did not get through.
//
// Each hit carries a sequence number, which names it in the queue's journal, and the number of
// sends of it whose answer was lost (the collector may have it already). Removals and such
// tries are recorded for the journal until the owner takes them.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace pf {

// The wall clock: a hit kept in the data folder may be sent by a later run.
using HitClock = std::chrono::system_clock;

struct QueuedHit {
    std::string payload;  // encoded, without the queue time
    HitClock::time_point queuedAt;
    std::uint64_t seq = 0;  // given by the queue when 0
    int lostAnswers = 0;    // sends that reached the collector but got no answer back
};

class HitQueue {
public:
    explicit HitQueue(std::size_t limit);

    // Adds a hit (newest); returns how many of the oldest were dropped to stay within the bound.
    std::size_t push(QueuedHit hit);
    // Moves the oldest waiting hits out for sending: at most maxHits, and no more than
    // maxBytes counting `extraBytes` more per hit. The first hit goes even when it alone is
    // larger. Hits with a lost answer are passed over unless `withLostAnswers`. Empty while a
    // batch is out.
    std::vector<QueuedHit> takeBatch(std::size_t maxHits, std::size_t maxBytes,
                                     std::size_t extraBytes, bool withLostAnswers = true);
    // The batch out has been dealt with (delivered, or refused for good).
    void settle();
    // The batch out did not reach the collector: its hits wait again in their places.
    void restore();
    // The batch out reached the collector but its answer was lost: each of its hits counts one
    // more lost answer; those at `maxLostAnswers` are settled, the others wait again. Returns
    // how many were settled.
    std::size_t answerLost(int maxLostAnswers);
    // Drops waiting hits queued before `cutoff`; returns how many.
    std::size_t dropQueuedBefore(HitClock::time_point cutoff);

    // Every hit still kept, oldest first, those out included.
    std::vector<QueuedHit> kept() const;
    // Waiting hits that have a lost answer.
    std::size_t withLostAnswers() const;

    std::size_t waiting() const { return _hits.size() - _out; }
    std::size_t inFlight() const { return _out; }
    std::size_t limit() const { return _limit; }
    // A smaller bound drops the oldest hits at once; returns how many.
    std::size_t setLimit(std::size_t limit);
    // The sequence number the next hit will get; a queue read back from a journal goes on
    // after the last one it held.
    std::uint64_t nextSeq() const { return _nextSeq; }
    void setNextSeq(std::uint64_t seq) { _nextSeq = std::max(_nextSeq, seq); }

    // Sequence numbers removed (settled or dropped), and those that got one more lost answer,
    // since the last call.
    std::vector<std::uint64_t> takeRemoved();
    std::vector<std::uint64_t> takeLostAnswers();

private:
    struct Entry {
        QueuedHit hit;
        bool out = false;
    };
    std::size_t trim();
    // Removes the hits for which `pick` holds, recording them; returns how many.
    template <typename Pick>
    std::size_t removeIf(Pick pick);

    std::size_t _limit;
    std::deque<Entry> _hits;
    std::size_t _out = 0;
    std::uint64_t _nextSeq = 1;
    std::vector<std::uint64_t> _removed;
    std::vector<std::uint64_t> _lost;
};

}  // namespace pf
