// Chooses the app's language: a language asked for at start (--lang, the web page's `lang`
// parameter) wins; else the first of the device's preferred locales that has a table; else
// English. Portuguese and Chinese are matched by region or script too, since only Brazilian
// Portuguese and Simplified Chinese have tables.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class LanguageChooser {
public:
    struct Choice {
        std::string code;    // a code LanguageManager has a table for
        std::string reason;  // what the debug log says about it
    };

    // The table code for one locale ("pt_BR", "zh-Hans-CN", "de"), or empty when it has none or
    // is not a locale at all; `malformed` tells the two apart.
    static std::string codeFor(const std::string& locale, bool* malformed = nullptr);

    // The choice from a requested language (empty when none) and the preferred locales; logs
    // one line for locales that are not locales at all.
    static Choice choose(const std::string& requested, const std::vector<std::string>& locales);

    // The app's language: chosen once, from the request given to `setRequested` (else the
    // device's) and the device's locales, and logged.
    static const std::string& current();
    // Asks for a language before the first `current()`.
    static void setRequested(std::string code);
    // Forgets the choice, so that the next `current()` chooses again.
    static void reset();

    // Longer locale texts are not locales.
    static constexpr std::size_t MAX_LOCALE = 64;
};
