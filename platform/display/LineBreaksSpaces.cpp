#include "platform/display/LineBreaks.hpp"

namespace pf {

// Without a line-breaking library: a line may break after a run of spaces only.
std::vector<std::size_t> LineBreaks::opportunities(const std::string& utf8) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
        if (utf8[i] == ' ' && utf8[i + 1] != ' ') out.push_back(i + 1);
    }
    return out;
}

}  // namespace pf
