/*
 * Passes language choices between the page and the program: the browser's list and the address's
 * request come in, and the shown tag goes out to the document element. Both script functions
 * return a buffer from _malloc, which take copies and frees, so each result goes through it
 * exactly once.
 */
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "platform/device/Locale.hpp"

namespace {

// The browser's languages, most preferred first, joined by commas.
EM_JS(char*, cupidoreBrowserLanguages, (), {
    var list = (navigator.languages && navigator.languages.length) ? navigator.languages
                                                                   : [navigator.language || ""];
    var s = Array.prototype.join.call(list, ",");
    var n = lengthBytesUTF8(s) + 1, p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});

// The page address's `lang` parameter, or the empty text.
EM_JS(char*, cupidoreRequestedLanguage, (), {
    var v = "";
    try {
        // An absent parameter gives null, which becomes the empty text; a throw leaves v as it
        // was, empty too.
        v = new URLSearchParams(location.search).get("lang") || "";
    } catch (e) {
    }
    var n = lengthBytesUTF8(v) + 1, p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});

std::string take(char* s) {
    std::string out = s ? s : "";
    std::free(s);
    return out;
}

}  // namespace

namespace pf {

std::vector<std::string> Locale::preferred() {
    std::vector<std::string> out;
    const std::string all = take(cupidoreBrowserLanguages());
    std::size_t start = 0;
    // Empty pieces are skipped: "en-GB,,fr" gives "en-GB" and "fr", and an empty text gives an
    // empty list.
    while (start <= all.size()) {
        std::size_t comma = all.find(',', start);
        if (comma == std::string::npos) comma = all.size();
        if (comma > start) out.push_back(all.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

std::string Locale::requested() {
    return take(cupidoreRequestedLanguage());
}

void Locale::shown(const std::string& tag) {
    EM_ASM({ document.documentElement.lang = UTF8ToString($0); }, tag.c_str());
}

}  // namespace pf
