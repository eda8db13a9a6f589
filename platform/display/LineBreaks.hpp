// Where a line of text may break: by Unicode's line-breaking rules, so that text without
// spaces between words (Japanese, Chinese) wraps between characters, and Thai, which writes
// none either, between its words as a dictionary finds them. (The web build breaks after
// blanks only.)
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pf {

class LineBreaks {
public:
    // The byte offsets, ascending, at which a new line may start: never 0 nor the end. The
    // text is valid UTF-8 of one paragraph.
    static std::vector<std::size_t> opportunities(const std::string& utf8);
};

}  // namespace pf
