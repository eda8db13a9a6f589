// The installed fonts of the desktop, found through its font configuration (fontconfig): for a
// character that the listed fallback fonts lack, the installed fonts that cover it, best first
// for the user's language. The configuration is read on first need only, since reading it and
// its caches costs more than a whole start of the app's text; targets without one (the web)
// find nothing here and keep to the list.
#pragma once

#include <string>
#include <vector>

namespace pf {

class FontsFinder {
public:
    struct Candidate {
        std::string file;
        int index = 0;
    };
    // Fonts that claim the character, best first; empty when there is no usable configuration
    // (none on this target, none that loads, or installed fonts without a cache, which would
    // mean scanning every font file now).
    static std::vector<Candidate> candidates(char32_t cp);
    // Whether the configuration has been read (it is read once, on the first call above).
    static bool started();
    // Whether it was read and can be asked.
    static bool available();
    // Seconds the first call spent reading it.
    static double startSeconds();
    static void shutdown();
};

}  // namespace pf
