/*
 * Carries two names through a web link and holds them until they are taken. For reading,
 * queryValue cuts the raw value out of a query, and parse splits it, then decodes, cleans and
 * shortens each half; a failure in either half rejects the pair. linkFor writes the query form
 * that those two read. A single process-wide slot keeps a pair between setPending and takePending,
 * which empties it.
 */
#include "app/modules/share/NamesLink.hpp"

#include <vector>

#include "platform/device/UrlCodec.hpp"
#include "platform/display/Graphemes.hpp"

namespace {

// A function-local static is made on first use, so the slot does not depend on the initialisation
// order of other globals.
std::optional<NamesLink::Names>& pending() {
    static std::optional<NamesLink::Names> names;
    return names;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Strict percent-decoding ('+' is a blank, as forms send it); nothing for a '%' that is not
// followed by two hex digits.
std::optional<std::string> percentDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%') {
            // Both digits must lie inside the text: for "%41" the last index 2 is below the size
            // 3, while for "%4" it is not below 2 and decoding fails.
            if (i + 2 >= s.size()) return std::nullopt;
            const int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // "%C3" gives 12 * 16 + 3 = 195, a single raw byte; whether the bytes form valid UTF-8
            // is left to cleanName.
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// One code point of strict UTF-8 at i (no overlong forms, surrogates or values past U+10FFFF).
std::optional<char32_t> decodeStrict(const std::string& s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int n;
    char32_t cp;
    // The lead byte sets n, the number of continuation bytes, and leaves its payload bits in cp.
    // C0, C1 and everything from F5 up are refused, as they can only begin overlong forms or
    // values past U+10FFFF.
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 1, cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 2, cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 3, cp = b0 & 0x07;
    } else {
        return std::nullopt;
    }
    // The last continuation byte sits at i + n, so that index must exist.
    if (i + n >= s.size()) return std::nullopt;
    for (int k = 1; k <= n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        // Each continuation byte adds six bits: C3 A9 starts with 3, and 3 * 64 + 41 = 233, which
        // is U+00E9.
        cp = (cp << 6) | (b & 0x3F);
    }
    // The lead byte alone does not exclude all overlong forms: E0 80 80 passes the byte checks but
    // yields 0, below 0x800, and is refused here.
    const char32_t minimum = n == 1 ? 0x80 : n == 2 ? 0x800 : 0x10000;
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    i += n + 1;
    return cp;
}

// Characters a name never holds: controls (NUL among them), the bidi controls that could turn
// the text around it, line and paragraph separators, and non-characters at the end of planes.
bool dropped(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x061C || cp == 0x200E ||
           cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) ||
           cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF || (cp & 0xFFFE) == 0xFFFE;
}

bool blank(char32_t cp) {
    return cp == ' ' || cp == 0xA0 || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200B);
}

// Valid UTF-8, cleaned and trimmed; nothing for invalid UTF-8.
std::optional<std::string> cleanName(const std::string& bytes) {
    // Each code point is kept with its original bytes, so trimming can compare values while the
    // output needs no re-encoding.
    std::vector<std::pair<char32_t, std::string>> kept;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t start = i;
        const auto cp = decodeStrict(bytes, i);
        if (!cp) return std::nullopt;
        if (!dropped(*cp)) kept.emplace_back(*cp, bytes.substr(start, i - start));
    }
    // Only the ends are trimmed; blanks inside the name stay. When everything is blank the result
    // is an empty string, not nothing.
    std::size_t from = 0, to = kept.size();
    while (from < to && blank(kept[from].first)) ++from;
    while (to > from && blank(kept[to - 1].first)) --to;
    std::string out;
    for (std::size_t k = from; k < to; ++k) out += kept[k].second;
    return out;
}

// Counts without decoding, so the text must be valid UTF-8. Continuation bytes are skipped, a lead
// byte from F0 up counts 2 (a surrogate pair) and any other byte 1: the two bytes C3 A9 give 1, a
// four-byte emoji gives 2.
int utf16Units(std::string_view s, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from; i < to; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) n += b >= 0xF0 ? 2 : 1;
    }
    return n;
}

}  // namespace

// Shortens to the last grapheme boundary that fits, so a combined character is dropped whole, not
// split. With 12 units allowed and boundaries at 11 and 13 units, the cut falls at 11. If even the
// first grapheme is too long, the result is empty.
std::string NamesLink::cut(const std::string& utf8, int units) {
    if (utf16Units(utf8, 0, utf8.size()) <= units) return utf8;
    std::size_t best = 0;
    for (std::size_t b : pf::Graphemes::boundaries(utf8)) {
        if (utf16Units(utf8, 0, b) > units) break;
        best = b;
    }
    return utf8.substr(0, best);
}

std::optional<NamesLink::Names> NamesLink::parse(std::string_view value) {
    if (value.size() > MAX_LINK_BYTES) return std::nullopt;
    // The split comes before the decoding, so an encoded comma (%2C) stays part of a name, while
    // exactly one bare comma must separate the two.
    const auto comma = value.find(',');
    if (comma == std::string_view::npos || value.find(',', comma + 1) != std::string_view::npos)
        return std::nullopt;
    std::string names[2];
    const std::string_view parts[2] = {value.substr(0, comma), value.substr(comma + 1)};
    for (int i = 0; i < 2; ++i) {
        const auto decoded = percentDecode(parts[i]);
        if (!decoded) return std::nullopt;
        const auto clean = cleanName(*decoded);
        if (!clean) return std::nullopt;
        // Cutting can leave a blank at the new end, when the limit falls just after a space, so
        // the result is trimmed a second time below.
        names[i] = cut(*clean, MAX_NAME_UNITS);
        // A name of blanks only, or of nothing the field could hold, is no name.
        const auto trimmed = cleanName(names[i]);
        names[i] = trimmed ? *trimmed : std::string();
        if (names[i].empty()) return std::nullopt;
    }
    return Names{names[0], names[1]};
}

// Accepts the query with or without its leading '?' and ignores everything from '#' on. The first
// names parameter wins and is returned still encoded, as parse expects: "?a=1&names=X,Y#t" gives
// "X,Y".
std::optional<std::string> NamesLink::queryValue(std::string_view query) {
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    const auto hash = query.find('#');
    if (hash != std::string_view::npos) query = query.substr(0, hash);
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        if (pair.substr(0, 6) == "names=") return std::string(pair.substr(6));
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

// The comma goes in bare, between the encoded names, because parse splits on it. The page should
// come without a query of its own, since the '?' is added here.
std::string NamesLink::linkFor(const std::string& page, const std::string& left,
                               const std::string& right) {
    return page + "?names=" + pf::UrlCodec::encode(left) + "," + pf::UrlCodec::encode(right);
}

void NamesLink::setPending(std::optional<Names> names) {
    pending() = std::move(names);
}

std::optional<NamesLink::Names> NamesLink::takePending() {
    auto names = std::move(pending());
    // Moving from an optional leaves it engaged, so this reset is what makes hasPending false and
    // a second take return nothing.
    pending().reset();
    return names;
}

bool NamesLink::hasPending() {
    return pending().has_value();
}
