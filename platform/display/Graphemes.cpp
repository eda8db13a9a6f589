/*
 * Splits UTF-8 text into the characters a reader perceives, so that a flag, a joined emoji or a
 * letter with its accents stays whole. boundaries() decodes one code point at a time, looks up its
 * property byte in a table and feeds it to a Scan, which decides whether a cluster starts there.
 * next() and previous() search the resulting byte offsets. The decision depends on what came
 * before, so a scan has to start at the beginning of the text and take its characters in order.
 */
#include "platform/display/Graphemes.hpp"

#include <algorithm>
#include <array>

namespace pf {
namespace {

// Both ends are inclusive. The binary search in propOf() needs the ranges sorted by `first` and
// free of overlaps.
struct Range {
    char32_t first, last;
    std::uint8_t prop;
};
constexpr Range kTable[] = {
#include "platform/display/GraphemeTable.inc"
};

// The values run from 0 to 13 and so fit the low four bits of a property byte.
enum Gcb : std::uint8_t {
    Other,
    CR,
    LF,
    Control,
    Extend,
    ZWJ,
    RI,
    Prepend,
    SpacingMark,
    L,
    V,
    T,
    LV,
    LVT
};
// Flags in the high four bits, independent of the class below them: `prop & 15` gives the class,
// and one character can carry several flags as well.
constexpr std::uint8_t EXT_PICT = 16, CONSONANT = 32, LINKER = 64, EMOJI_PRES = 128;

// Finds the first range that starts after cp and steps back one, to the only range that could hold
// it. Characters before the first range or in a gap between ranges count as Other.
std::uint8_t propOf(char32_t cp) {
    const auto* end = std::end(kTable);
    const auto* it = std::upper_bound(std::begin(kTable), end, cp,
                                      [](char32_t c, const Range& r) { return c < r.first; });
    if (it == std::begin(kTable)) return static_cast<std::uint8_t>(Other);
    --it;
    return cp <= it->last ? it->prop : static_cast<std::uint8_t>(Other);
}

// The state carried along a cluster for the rules that look further back than one character.
struct Scan {
    std::uint8_t prev = 0;
    bool started = false;
    int riRun = 0;            // regional indicators in a row, for flag pairs
    bool pictExtend = false;  // an emoji followed by extenders only so far
    bool pictZwj = false;     // ... and then a joiner
    bool conjunct = false;    // an Indic consonant followed by extenders and linkers
    bool conjunctLinked = false;

    // Whether there is a boundary before a character of property p; updates the state.
    bool breakBefore(std::uint8_t p) {
        // The order of the tests matters, as the first match decides: CR before LF has to be
        // caught before the rule that breaks around every control.
        const std::uint8_t a = prev & 15, b = p & 15;
        bool brk;
        if (!started) {
            brk = true;
        } else if (a == CR && b == LF) {
            brk = false;
        } else if (a == CR || a == LF || a == Control || b == CR || b == LF || b == Control) {
            brk = true;
        } else if (a == L && (b == L || b == V || b == LV || b == LVT)) {
            // Hangul syllables build up as L, V, T: L then V and V then T stay together, while L
            // followed directly by T falls through to a break.
            brk = false;
        } else if ((a == LV || a == V) && (b == V || b == T)) {
            brk = false;
        } else if ((a == LVT || a == T) && b == T) {
            brk = false;
        } else if (b == Extend || b == ZWJ || b == SpacingMark || a == Prepend) {
            brk = false;
        } else if (conjunctLinked && (p & CONSONANT)) {
            brk = false;
        } else if (pictZwj && (p & EXT_PICT)) {
            brk = false;
        } else if (a == RI && b == RI) {
            // For four regional indicators the run before each is 0, 1, 2, 1: the second and
            // fourth join, the third breaks and restarts the run at 1, which gives two flags.
            brk = riRun % 2 == 0;
        } else {
            brk = true;
        }
        // Carry the longer-range states on.
        riRun = b == RI ? (brk ? 1 : riRun + 1) : 0;
        // Each emoji opens a new sequence, so emoji, joiner, emoji, joiner, emoji stays one
        // cluster. A second joiner in a row clears both flags, and the next emoji then breaks.
        if (p & EXT_PICT) {
            pictExtend = true;
            pictZwj = false;
        } else if (pictExtend && b == Extend) {
            pictZwj = false;
        } else if (pictExtend && b == ZWJ) {
            pictZwj = true;
            pictExtend = false;
        } else {
            pictExtend = pictZwj = false;
        }
        // Each consonant needs a linker of its own before the next one joins: consonant, linker,
        // consonant is one cluster, but a third consonant straight after it starts another.
        if (p & CONSONANT) {
            conjunct = true;
            conjunctLinked = false;
        } else if (conjunct && (p & LINKER)) {
            conjunctLinked = true;
        } else if (conjunct && (b == Extend || b == ZWJ)) {
            // extenders keep the conjunct open
        } else {
            conjunct = conjunctLinked = false;
        }
        prev = p;
        started = true;
        return brk;
    }
};

}  // namespace

// Needs i < t.size() and a valid length pointer. Broken input gives U+FFFD and a length of 1, so a
// caller that advances by the length always moves on and resumes at the very next byte.
char32_t Graphemes::decode(std::string_view t, std::size_t i, std::size_t* length) {
    const auto c = static_cast<unsigned char>(t[i]);
    std::size_t n = c < 0x80             ? 1
                    : (c & 0xE0) == 0xC0 ? 2
                    : (c & 0xF0) == 0xE0 ? 3
                    : (c & 0xF8) == 0xF0 ? 4
                                         : 0;
    if (n == 0 || i + n > t.size()) {
        *length = 1;
        return c < 0x80 ? c : 0xFFFD;
    }
    // The lead byte gives its low bits and each further byte adds six: E2 82 AC goes 0x2, 0x82,
    // 0x20AC.
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < n; ++k) {
        const auto cc = static_cast<unsigned char>(t[i + k]);
        if ((cc & 0xC0) != 0x80) {
            *length = 1;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are broken too.
    if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) ||
        (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        *length = 1;
        return 0xFFFD;
    }
    *length = n;
    return cp;
}

bool Graphemes::extendedPictographic(char32_t cp) {
    return (propOf(cp) & EXT_PICT) != 0;
}

bool Graphemes::emojiPresentation(char32_t cp) {
    return (propOf(cp) & EMOJI_PRES) != 0;
}

// The offsets ascend from 0 to t.size(), both included; empty text gives the single offset 0.
std::vector<std::size_t> Graphemes::boundaries(std::string_view t) {
    std::vector<std::size_t> out;
    Scan scan;
    for (std::size_t i = 0; i < t.size();) {
        std::size_t n = 1;
        const char32_t cp = decode(t, i, &n);
        if (scan.breakBefore(propOf(cp))) out.push_back(i);
        i += n;
    }
    out.push_back(t.size());
    return out;
}

// The first boundary strictly after i, also when i lies inside a cluster; at or past the end it is
// t.size(). The whole text is scanned on each call.
std::size_t Graphemes::next(std::string_view t, std::size_t i) {
    const auto b = boundaries(t);
    const auto it = std::upper_bound(b.begin(), b.end(), i);
    return it == b.end() ? t.size() : *it;
}

// The last boundary strictly before i, or 0 when there is none. With boundaries 0, 3 and 4, an i
// of 4 gives 3, and 3 or 2 gives 0.
std::size_t Graphemes::previous(std::string_view t, std::size_t i) {
    const auto b = boundaries(t);
    auto it = std::lower_bound(b.begin(), b.end(), i);
    if (it == b.begin()) return 0;
    return *--it;
}

}  // namespace pf
