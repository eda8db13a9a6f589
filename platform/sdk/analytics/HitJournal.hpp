// The file that keeps the analytics queue between runs, as an append-only journal: a hit is
// written the moment it is made, at the cost of one short append, and the whole file is
// rewritten only now and then (compacted), when what it holds has grown well past the queue.
//
// The first line marks the format, "cupidore-hits 2"; then one line per change:
//   "+ SEQ MILLIS PAYLOAD"   a hit made: its sequence number, its queue time (milliseconds
//                            since the epoch) and its encoded payload
//   "- SEQ SEQ ..."          hits settled or dropped
//   "~ SEQ SEQ ..."          hits sent once more whose answer was lost
// A file without the mark is of the earlier format: one "MILLIS PAYLOAD" line per kept hit.
//
// Reading trusts nothing: numbers are bounded, payloads must be what our encoder writes, and a
// line that is not well formed, or a last line without its line break (an append cut short),
// is skipped and counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdk/analytics/HitQueue.hpp"

namespace pf {

class HitJournal {
public:
    static inline const std::string MARK = "cupidore-hits 2";
    // Queue times past this (the year 2100) are taken as corrupt: the clock's arithmetic on
    // them must not overflow.
    static constexpr std::int64_t MAX_QUEUED_MILLIS = 4'102'444'800'000;
    // Sequence numbers past this are taken as corrupt, so that counting on from the last one
    // read can never wrap (at a hit a second it is thirty million years away).
    static constexpr std::uint64_t MAX_SEQ = 1'000'000'000'000'000;

    struct Contents {
        std::vector<QueuedHit> hits;  // oldest first, at most `limit`
        std::size_t bad = 0;          // lines skipped
        std::size_t overLimit = 0;    // oldest hits past the bound, left out
        bool legacy = false;          // the earlier format
        std::uint64_t lastSeq = 0;    // the highest sequence number seen
    };

    // `maxPayloadBytes`: the largest payload taken; `limit`: the most hits kept (the newest).
    static Contents parse(const std::string& text, std::size_t maxPayloadBytes, std::size_t limit);

    static std::string header() { return MARK + "\n"; }
    static std::string added(const QueuedHit& hit);
    static std::string removed(const std::vector<std::uint64_t>& seqs);
    static std::string lostAnswers(const std::vector<std::uint64_t>& seqs);
    // The whole journal for these hits, as compaction writes it.
    static std::string compacted(const std::vector<QueuedHit>& hits);

    // What our encoder writes: unreserved characters, escapes and the two separators.
    static bool isEncodedPayload(const std::string& payload);
};

}  // namespace pf
