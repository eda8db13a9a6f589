// Feeds arbitrary bytes to the reader of the analytics queue's file, in either of its formats.
// Beyond the sanitizers, it checks what the sender relies on: no more hits than the bound, in
// growing sequence order, each payload within the size limit and of our encoder's alphabet,
// each queue time within range; and that the compacted journal of what was read reads back
// the same.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/sdk/analytics/HitJournal.hpp"

namespace {

constexpr std::size_t kMaxPayload = 8176;
constexpr std::size_t kLimit = 500;

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const pf::HitJournal::Contents read = pf::HitJournal::parse(text, kMaxPayload, kLimit);
    require(read.hits.size() <= kLimit);
    std::uint64_t last = 0;
    for (const pf::QueuedHit& hit : read.hits) {
        require(hit.seq > last && hit.seq <= read.lastSeq && hit.seq <= pf::HitJournal::MAX_SEQ);
        last = hit.seq;
        require(hit.payload.size() <= kMaxPayload && pf::HitJournal::isEncodedPayload(hit.payload));
        const auto millis =
            std::chrono::duration_cast<std::chrono::milliseconds>(hit.queuedAt.time_since_epoch())
                .count();
        require(millis >= 0 && millis <= pf::HitJournal::MAX_QUEUED_MILLIS);
        require(hit.lostAnswers >= 0);
    }

    const pf::HitJournal::Contents again =
        pf::HitJournal::parse(pf::HitJournal::compacted(read.hits), kMaxPayload, kLimit);
    require(!again.legacy && again.bad == 0 && again.overLimit == 0);
    require(again.hits.size() == read.hits.size());
    for (std::size_t i = 0; i < read.hits.size(); ++i) {
        const pf::QueuedHit &a = read.hits[i], &b = again.hits[i];
        require(a.seq == b.seq && a.payload == b.payload && a.lostAnswers == b.lostAnswers);
        require(std::chrono::duration_cast<std::chrono::milliseconds>(a.queuedAt - b.queuedAt)
                    .count() == 0);
    }
    return 0;
}
