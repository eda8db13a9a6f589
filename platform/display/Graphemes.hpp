// User-perceived characters (extended grapheme clusters) of UTF-8 text: what the caret, the
// length limit and backspace step over, so that a letter and its marks, an Indic conjunct, a
// flag or an emoji with its modifiers and joiners are each one step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pf {

class Graphemes {
public:
    // Byte offsets of the cluster boundaries, 0 and text.size() included. The text is taken as
    // valid UTF-8 (see sanitizeUtf8); a broken sequence counts as one character per byte.
    static std::vector<std::size_t> boundaries(std::string_view utf8);
    // The boundary after / before byte offset i (i itself when at the end / start).
    static std::size_t next(std::string_view utf8, std::size_t i);
    static std::size_t previous(std::string_view utf8, std::size_t i);

    // One code point at byte i and its length (1 for a broken sequence, as U+FFFD).
    static char32_t decode(std::string_view utf8, std::size_t i, std::size_t* length);
    static bool extendedPictographic(char32_t cp);
    // Shown as a colour emoji unless a text presentation selector follows.
    static bool emojiPresentation(char32_t cp);
};

}  // namespace pf
