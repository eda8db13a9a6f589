#include "platform/display/LineBreaks.hpp"

#include <linebreak.h>
#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <algorithm>
#include <mutex>

#include "platform/device/LazyLibrary.hpp"
#include "platform/device/Log.hpp"

namespace pf {
namespace {

// Decodes the code point at `i` (valid UTF-8) and moves past it.
char32_t next(const std::string& s, std::size_t& i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = b(i);
    int n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? lead : lead & (0x3F >> (n - 1));
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (b(i + k) & 0x3F);
    i += static_cast<std::size_t>(n);
    return cp;
}

bool isThai(char32_t c) {
    return c >= 0x0E01 && c <= 0x0E5B;
}

// libthai, opened the first time Thai text is broken into lines: other text never pays for it.
struct ThaiFunctions {
    decltype(&::th_brk_new) brkNew = nullptr;
    decltype(&::th_brk_wc_find_breaks) wcFindBreaks = nullptr;
};
const ThaiFunctions* thai() {
    static const ThaiFunctions* functions = []() -> const ThaiFunctions* {
        static LazyLibrary lib("libthai.so.0");
        static ThaiFunctions f;
        if (lib.bind("th_brk_new", f.brkNew) && lib.bind("th_brk_wc_find_breaks", f.wcFindBreaks))
            return &f;
        log("LineBreaks: no Thai word breaker (" + lib.error() + "); Thai lines break at blanks");
        return nullptr;
    }();
    return functions;
}

// The dictionary breaker, made once; null when libthai is missing or finds no dictionary.
ThBrk* thaiBreaker() {
    static ThBrk* brk = thai() ? thai()->brkNew(nullptr) : nullptr;
    return brk;
}

// Word starts inside each run of Thai letters.
void addThaiBreaks(const std::string& s, std::vector<std::size_t>& out) {
    ThBrk* brk = thaiBreaker();
    if (!brk) return;
    std::size_t i = 0;
    while (i < s.size()) {
        std::vector<thwchar_t> run;
        std::vector<std::size_t> offsets;  // byte offset of each letter of the run
        std::size_t j = i;
        while (j < s.size()) {
            std::size_t k = j;
            const char32_t c = next(s, k);
            if (!isThai(c)) break;
            run.push_back(static_cast<thwchar_t>(c));
            offsets.push_back(j);
            j = k;
        }
        if (run.size() > 1) {
            run.push_back(0);
            std::vector<int> pos(run.size());
            const int n = thai()->wcFindBreaks(brk, run.data(), pos.data(), pos.size());
            for (int p = 0; p < n; ++p) {
                const auto at = static_cast<std::size_t>(pos[static_cast<std::size_t>(p)]);
                if (at > 0 && at < offsets.size()) out.push_back(offsets[at]);
            }
        }
        if (j == i) next(s, j);
        i = j;
    }
}

}  // namespace

std::vector<std::size_t> LineBreaks::opportunities(const std::string& utf8) {
    static std::once_flag once;
    std::call_once(once, init_linebreak);
    std::vector<std::size_t> out;
    if (utf8.size() < 2) return out;
    std::vector<char> brks(utf8.size());
    set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(utf8.data()), utf8.size(), nullptr,
                        brks.data());
    // brks[i] tells whether a line may break after byte i.
    for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
        if (brks[i] == LINEBREAK_ALLOWBREAK || brks[i] == LINEBREAK_MUSTBREAK) out.push_back(i + 1);
    }
    addThaiBreaks(utf8, out);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace pf
