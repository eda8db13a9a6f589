/*
 * Turns a requested language or the device's locales into a code that LanguageManager has a table
 * for. Each text is parsed into language, script and region, mapped to a table code by `codeFor`,
 * and weighed by `choose`, which ends with English. `current` runs this once and keeps the result
 * in one shared state, so a request has to be set before the first `current`, or after a `reset`.
 */
#include "app/modules/language/model/LanguageChooser.hpp"

#include <optional>

#include "app/modules/language/model/LanguageManager.hpp"
#include "platform/device/Locale.hpp"
#include "platform/device/Log.hpp"

namespace {

bool allOf(const std::string& s, bool (*pred)(char)) {
    for (char c : s) {
        if (!pred(c)) return false;
    }
    // An empty text fails, which is how "de-" or "en__US" is turned down: splitting them leaves an
    // empty tag.
    return !s.empty();
}
bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isAlnum(char c) {
    return isAlpha(c) || isDigit(c);
}
// Changes ASCII letters only, so the result does not depend on the C locale.
std::string lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

struct Parts {
    std::string language, script, region;
};

// A locale as systems write them: language[-_]Script[-_]REGION, with POSIX's ".charset" and
// "@modifier" allowed at the end and variants ignored. Nothing else is a locale.
std::optional<Parts> parse(std::string s) {
    // The limit counts the whole text, including a charset or modifier that is cut off next.
    if (s.empty() || s.size() > LanguageChooser::MAX_LOCALE) return std::nullopt;
    // Both endings go before the split, because a charset may hold a separator itself:
    // "de_DE.UTF-8@euro" becomes "de_DE.UTF-8", then "de_DE".
    if (const auto at = s.find('@'); at != std::string::npos) s.resize(at);
    if (const auto dot = s.find('.'); dot != std::string::npos) s.resize(dot);
    std::vector<std::string> tags;
    std::size_t start = 0;
    while (true) {
        const auto sep = s.find_first_of("-_", start);
        tags.push_back(s.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
        if (sep == std::string::npos) break;
        start = sep + 1;
    }
    Parts p;
    // Two or three letters are required, so the POSIX locale "C" counts as malformed.
    if (!allOf(tags[0], isAlpha) || tags[0].size() < 2 || tags[0].size() > 3) return std::nullopt;
    p.language = lower(tags[0]);
    for (std::size_t i = 1; i < tags.size(); ++i) {
        const std::string& t = tags[i];
        if (!allOf(t, isAlnum) || t.size() > 8) return std::nullopt;
        // A script counts only before the region: in "zh-Hans-CN" the script is "hans" and the
        // region "cn".
        if (t.size() == 4 && allOf(t, isAlpha) && p.script.empty() && p.region.empty()) {
            p.script = lower(t);
        } else if (((t.size() == 2 && allOf(t, isAlpha)) || (t.size() == 3 && allOf(t, isDigit))) &&
                   p.region.empty()) {
            // Two letters or three digits, as in "es-419". Other well-formed tags match neither
            // branch and are skipped.
            p.region = lower(t);
        }
    }
    return p;
}

// Shown in the log without flooding it.
std::string shown(const std::string& s) {
    std::string out;
    // Bytes outside printable ASCII become '?', whether char is signed or not, so a line break
    // cannot split the log line.
    for (char c : s.substr(0, 40)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
    if (s.size() > 40) out += "... (" + std::to_string(s.size()) + " bytes)";
    return "\"" + out + "\"";
}

struct State {
    std::string requested;
    std::string current;
    bool chosen = false;
};
State& state() {
    static State s;
    return s;
}

}  // namespace

// Both failures give an empty code; only `malformed`, when given, separates "xx" (false) from "C"
// (true).
std::string LanguageChooser::codeFor(const std::string& locale, bool* malformed) {
    const auto p = parse(locale);
    if (malformed) *malformed = !p;
    if (!p) return {};
    if (p->language == "en" || p->language == LanguageManager::US) return LanguageManager::US;
    if (p->language == "pt") return p->region.empty() || p->region == "br" ? "pt" : "";
    if (p->language == "zh") {
        // The script outranks the region: "zh-Hans-TW" gets the table, "zh-Hant-CN" does not, and
        // "zh-TW" fails on its region.
        if (p->script == "hans") return "zh";
        if (!p->script.empty()) return {};
        return p->region.empty() || p->region == "cn" || p->region == "sg" ? "zh" : "";
    }
    // Older systems still write Indonesian as "in".
    const std::string code = p->language == "in" ? "id" : p->language;
    return LanguageManager::hasTable(code) ? code : std::string();
}

LanguageChooser::Choice LanguageChooser::choose(const std::string& requested,
                                                const std::vector<std::string>& locales) {
    std::vector<std::string> bad;
    Choice choice;
    // A request shuts out the device's locales even when it has no table: "pt-PT" with a German
    // device gives English.
    if (!requested.empty()) {
        bool malformed = false;
        choice.code = codeFor(requested, &malformed);
        if (malformed) bad.push_back(requested);
        choice.reason = choice.code.empty() ? "no table for the requested " + shown(requested)
                                            : "requested " + shown(requested);
    } else {
        for (const std::string& l : locales) {
            bool malformed = false;
            choice.code = codeFor(l, &malformed);
            if (malformed) bad.push_back(l);
            if (!choice.code.empty()) {
                choice.reason = "the device's locale " + shown(l);
                break;
            }
        }
        if (choice.code.empty())
            choice.reason = locales.empty() ? "the device names no locale"
                                            : "no table for the device's locales";
    }
    if (!bad.empty()) {
        std::string line = "Language: ignored what is not a locale:";
        for (const std::string& b : bad) line += " " + shown(b);
        pf::log(line);
    }
    // Comes after the reason is set, so the log still tells why English was used.
    if (choice.code.empty()) choice.code = LanguageManager::US;
    return choice;
}

const std::string& LanguageChooser::current() {
    State& s = state();
    if (!s.chosen) {
        s.chosen = true;
        const std::string requested = s.requested.empty() ? pf::Locale::requested() : s.requested;
        const Choice c = choose(requested, pf::Locale::preferred());
        s.current = c.code;
        pf::log("Language: " + c.code + " (" + c.reason + ")");
    }
    return s.current;
}

// Has no effect on a choice already made.
void LanguageChooser::setRequested(std::string code) {
    state().requested = std::move(code);
}

// Drops the request along with the choice, so call `setRequested` after this, not before.
void LanguageChooser::reset() {
    state() = State{};
}
