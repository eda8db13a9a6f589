// The languages the user prefers, as the device reports them, and a language asked for by the
// way the app was started (the page's address on the web). The app picks its texts from these.
#pragma once

#include <string>
#include <vector>

namespace pf {

class Locale {
public:
    // The preferred locales, most preferred first, as the system writes them ("pt_BR", "de",
    // "zh-Hant-TW"); empty when the device says nothing.
    static std::vector<std::string> preferred();
    // A language asked for by the start of the app itself (the `lang` parameter of the web
    // page's address); empty when none was.
    static std::string requested();
    // The language the app shows its texts in, as a BCP 47 tag ("en", "pt-BR"): a web page marks
    // its document with it, so that a screen reader speaks them in that language.
    static void shown(const std::string& tag);
};

}  // namespace pf
