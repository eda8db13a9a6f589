/*
 * Turns the text of the queue's journal into hits and hits back into text. Reading replays the
 * lines one after another over a map keyed by sequence number, so additions, removals and lost
 * answers act on the same set, and what survives comes out oldest first. Writing builds strings
 * only: the caller puts them in the file, and must keep a hit's addition ahead of the lines that
 * name it. A compacted journal uses the same kinds of line, so it is read by the same path.
 * Nothing is remembered between calls.
 */
#include "platform/sdk/analytics/HitJournal.hpp"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <string_view>

namespace pf {
namespace {

// A decimal number of at most 19 digits and at most `max`, nothing else.
std::optional<std::uint64_t> number(std::string_view text, std::uint64_t max) {
    // Nineteen nines still fit an unsigned 64-bit integer, whose largest value has twenty digits,
    // so the conversion below cannot overflow.
    if (text.empty() || text.size() > 19) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > max)
        return std::nullopt;
    return value;
}

// Splits off the text up to the next blank; false when there is none.
bool nextField(std::string_view& rest, std::string_view& field) {
    const std::size_t blank = rest.find(' ');
    if (blank == std::string_view::npos) return false;
    field = rest.substr(0, blank);
    // Only one blank goes, so two in a row leave an empty next field, which the number or payload
    // check then rejects.
    rest.remove_prefix(blank + 1);
    return true;
}

// The time must already be bounded by MAX_QUEUED_MILLIS: on a clock that counts nanoseconds that
// is about 4.1e18, under the signed 64-bit limit of about 9.2e18.
HitClock::time_point timeOf(std::uint64_t millis) {
    return HitClock::time_point(
        std::chrono::duration_cast<HitClock::duration>(std::chrono::milliseconds(millis)));
}

// Leaves the sequence number at 0 for the caller to set, and the lost answers at 0 until later
// lines raise them.
std::optional<QueuedHit> hitOf(std::string_view millisText, std::string_view payload,
                               std::size_t maxPayloadBytes) {
    const auto millis =
        number(millisText, static_cast<std::uint64_t>(HitJournal::MAX_QUEUED_MILLIS));
    if (!millis || payload.size() > maxPayloadBytes) return std::nullopt;
    std::string text(payload);
    if (!HitJournal::isEncodedPayload(text)) return std::nullopt;
    QueuedHit hit;
    hit.payload = std::move(text);
    hit.queuedAt = timeOf(*millis);
    return hit;
}

// "SEQ SEQ ...": every field a sequence number, at least one.
std::optional<std::vector<std::uint64_t>> seqList(std::string_view rest) {
    std::vector<std::uint64_t> seqs;
    while (true) {
        const std::size_t blank = rest.find(' ');
        // Without a further blank the count is npos, and substr takes the rest as the last number.
        // A trailing blank leaves an empty field, which fails the whole list before any of it is
        // applied.
        const auto seq = number(rest.substr(0, blank), HitJournal::MAX_SEQ);
        if (!seq || *seq == 0) return std::nullopt;
        seqs.push_back(*seq);
        if (blank == std::string_view::npos) break;
        rest.remove_prefix(blank + 1);
    }
    return seqs;
}

// Numbers 3 and 5 with kind '-' give "- 3 5" and a line break. An empty list gives no text at all,
// since a kind without numbers would be read back as a bad line.
std::string seqLine(char kind, const std::vector<std::uint64_t>& seqs) {
    if (seqs.empty()) return {};
    std::string line(1, kind);
    for (std::uint64_t seq : seqs) line += ' ' + std::to_string(seq);
    return line + '\n';
}

std::int64_t millisOf(HitClock::time_point at) {
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
    // A clock set before 1970 or past the bound would give a time that reading refuses, so the hit
    // is kept with the nearest time it accepts.
    return std::clamp<std::int64_t>(millis, 0, HitJournal::MAX_QUEUED_MILLIS);
}

}  // namespace

// Blanks and line breaks are not in the set, so an accepted payload cannot split its own line or
// pass for another one.
bool HitJournal::isEncodedPayload(const std::string& payload) {
    return !payload.empty() && std::all_of(payload.begin(), payload.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '.' || c == '_' || c == '~' || c == '%' || c == '=' || c == '&';
    });
}

HitJournal::Contents HitJournal::parse(const std::string& text, std::size_t maxPayloadBytes,
                                       std::size_t limit) {
    Contents out;
    limit = std::max<std::size_t>(1, limit);
    const std::string_view all(text);
    const std::string mark = header();
    // The mark includes its line break, so an empty text, or a first line cut before the break,
    // counts as the earlier format.
    out.legacy = all.substr(0, mark.size()) != mark;
    std::size_t start = out.legacy ? 0 : mark.size();
    // By sequence number: the journal's order, whatever order its lines come in.
    std::map<std::uint64_t, QueuedHit> hits;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        const bool complete = end != std::string_view::npos;
        if (!complete) end = all.size();
        std::string_view line = all.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        // The earlier format was written whole, so its last line may lack the break; in the
        // journal such a line is an append that was cut short.
        if (!complete && !out.legacy) {
            ++out.bad;
            continue;
        }
        bool good = false;
        if (out.legacy) {
            std::string_view millis;
            if (nextField(line, millis)) {
                if (auto hit = hitOf(millis, line, maxPayloadBytes)) {
                    // The earlier format has no numbers, so good lines get 1, 2, 3 in file order;
                    // a skipped line uses none up.
                    hit->seq = ++out.lastSeq;
                    hits.emplace(hit->seq, std::move(*hit));
                    good = true;
                }
            }
        } else if (line.size() >= 3 && line[1] == ' ') {
            const char kind = line[0];
            line.remove_prefix(2);
            if (kind == '+') {
                std::string_view seqText, millis;
                if (nextField(line, seqText) && nextField(line, millis)) {
                    const auto seq = number(seqText, MAX_SEQ);
                    auto hit = hitOf(millis, line, maxPayloadBytes);
                    // Sequence numbers only grow: an older or repeated one is not ours.
                    if (seq && *seq > out.lastSeq && hit) {
                        hit->seq = out.lastSeq = *seq;
                        hits.emplace(*seq, std::move(*hit));
                        good = true;
                    }
                }
            } else if (kind == '-' || kind == '~') {
                if (auto seqs = seqList(line)) {
                    for (std::uint64_t seq : *seqs) {
                        auto it = hits.find(seq);
                        // An unknown number does not make the line bad: its hit may have been left
                        // out by the limit or its own line skipped.
                        if (it == hits.end()) continue;
                        if (kind == '-') {
                            hits.erase(it);
                        } else {
                            it->second.lostAnswers = std::min(it->second.lostAnswers + 1, 100);
                        }
                    }
                    good = true;
                }
            }
        }
        if (!good) ++out.bad;
        // Trimming after each line keeps the map from outgrowing the limit while a long journal is
        // read; the first key is the oldest hit.
        while (hits.size() > limit) {
            hits.erase(hits.begin());
            ++out.overLimit;
        }
    }
    out.hits.reserve(hits.size());
    for (auto& [seq, hit] : hits) out.hits.push_back(std::move(hit));
    return out;
}

// The count of lost answers is not part of this line; a hit that has any needs its '~' lines as
// well.
std::string HitJournal::added(const QueuedHit& hit) {
    return "+ " + std::to_string(hit.seq) + ' ' + std::to_string(millisOf(hit.queuedAt)) + ' ' +
           hit.payload + '\n';
}

std::string HitJournal::removed(const std::vector<std::uint64_t>& seqs) {
    return seqLine('-', seqs);
}

std::string HitJournal::lostAnswers(const std::vector<std::uint64_t>& seqs) {
    return seqLine('~', seqs);
}

std::string HitJournal::compacted(const std::vector<QueuedHit>& hits) {
    std::string text = header();
    int most = 0;
    for (const QueuedHit& hit : hits) {
        text += added(hit);
        most = std::max(most, hit.lostAnswers);
    }
    // Each '~' line adds one on reading, so a hit is named once per lost answer. If hit 4 has two
    // and hit 5 has one, level 1 writes "~ 4 5" and level 2 writes "~ 4". These lines follow all
    // the additions because reading ignores numbers it has not met yet.
    for (int level = 1; level <= most; ++level) {
        std::vector<std::uint64_t> seqs;
        for (const QueuedHit& hit : hits) {
            if (hit.lostAnswers >= level) seqs.push_back(hit.seq);
        }
        text += lostAnswers(seqs);
    }
    return text;
}

}  // namespace pf
