/*
 * Turns one configuration text into the records of QuentaConfig::AdLocationMap. loadJSON uses
 * sourceOf to choose between a web read and an install-folder read, and both hand their text to
 * completeHandler. That refuses unfit text, parses the rest without exceptions and lets parseData
 * walk the games and write the shared map directly. The outcomes reported to the caller go through
 * finish, which uses up the callback, so a callback must be set again before another load. The
 * helpers above the class code are pure functions that make addresses, numbers and missing fields
 * predictable.
 */
#include "app/services/core/ConfigDataParser.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <optional>

#include "app/services/core/QuentaConfig.hpp"
#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/NetworkSettings.hpp"

using nlohmann::json;

namespace {

bool startsWithNoCase(const std::string& s, const std::string& prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool isWebAddress(const std::string& url) {
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

// A web address we hand to the HTTP client: a host after the scheme, no blanks or controls.
bool isUsableWebAddress(const std::string& url) {
    const std::size_t hostStart = url.find("://") + 3;
    if (hostStart >= url.size()) return false;
    const char first = url[hostStart];
    if (first == '/' || first == '?' || first == '#' || first == ':' || first == '@') return false;
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and count as controls.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F) return false;
    }
    return true;
}

// "name:" at the start: a scheme or a drive, neither of which is an install-folder name.
bool hasScheme(const std::string& url) {
    // The letters before the colon decide: "C:/x" and "file:x" have a scheme, while "a/b:c" has
    // none because '/' cannot be part of one. A colon in first place names nothing and gives false
    // too.
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok) return false;
    }
    return true;
}

// Deepest nesting of arrays and objects, outside strings.
int nestingDepth(const std::string& text) {
    // One pass without recursion, so the text's own depth cannot exhaust the stack here. Brackets
    // inside strings do not count, and an escaped quote does not end a string: {"a":[1,"["]} gives
    // 2. Closing brackets are not matched to their openers; judging that is left to the JSON
    // parser.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Keeps the low 32 bits and reads them as two's complement: 4294967295 becomes -1 and 4294967298
// becomes 2.
std::int32_t wrap32(std::uint64_t bits) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

// Reduces the value to 0..4294967295 before the cast, because converting a double outside the
// target's range is undefined. For example -1.5 is cut to -1, raised to 4294967295 and wrapped
// back to -1. Infinity and NaN have no remainder to take and give 0.
std::int32_t fromDouble(double value) {
    if (!std::isfinite(value)) return 0;
    double cut = std::fmod(std::trunc(value), 4294967296.0);
    if (cut < 0) cut += 4294967296.0;
    return wrap32(static_cast<std::uint64_t>(cut));
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number: sign, digits with an optional fraction, an optional exponent.
std::optional<double> parseDecimal(const std::string& text) {
    const char* const blanks = " \t\n\r\f\v";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return std::nullopt;
    const std::size_t last = text.find_last_not_of(blanks);
    std::string s = text.substr(first, last - first + 1);
    std::size_t i = 0;
    bool negative = false;
    // The sign is remembered and skipped, then applied to the result at the end; strtod starts at
    // the body after it.
    if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
    const std::size_t body = i;
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, "." and "-" do
    // not.
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        std::size_t expDigits = 0;
        while (j < s.size() && isDigit(s[j])) ++j, ++expDigits;
        if (expDigits == 0) return std::nullopt;
        i = j;
    }
    // Anything left over refuses the whole text, so "12px" is no number. This scan also keeps out
    // forms that strtod alone would accept, such as "0x10", "inf" and "nan".
    if (i != s.size()) return std::nullopt;
    // strtod, not from_chars: the web build's C++ library has no floating-point from_chars.
    // The app never changes the C locale, so the decimal point is '.'.
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(s.c_str() + body, &end);
    if (errno == ERANGE) {
        // Too large is infinite (and gives 0); too small is 0 anyway.
        return 0.0;
    }
    if (end != s.c_str() + s.size()) return std::nullopt;
    return negative ? -value : value;
}

// The result points into the given object and is valid only while that object lives unchanged. A
// value that is not an object has no members, so callers need no type check of their own.
const json* member(const json& object, const char* name) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// Numbers and booleans are taken as their JSON text, so 5 gives "5" and true gives "true". A
// missing field, a null, an array or an object gives an empty text.
std::string textField(const json& record, const char* name) {
    const json* value = member(record, name);
    if (!value) return {};
    if (value->is_string()) return value->get<std::string>();
    if (value->is_number() || value->is_boolean()) return value->dump();
    return {};
}

}  // namespace

// Only a reference is kept, so the queue must outlive the parser.
ConfigDataParser::ConfigDataParser(pf::MainThreadQueue& queue) : _queue(queue) {}

ConfigDataParser::~ConfigDataParser() = default;

pf::HttpOptions& ConfigDataParser::httpOptions() {
    // Built on the first call and then shared by all parsers. The reference is writable, so a
    // change made through it applies to later web reads as well.
    static pf::HttpOptions options = [] {
        pf::HttpOptions o;
        o.connectTimeout = pf::network::REMOTE_CONFIGURATION.connect;
        o.totalTimeout = pf::network::REMOTE_CONFIGURATION.total;
        o.maxResponseBytes = 1024 * 1024;
        o.maxRedirects = 5;
        return o;
    }();
    return options;
}

std::int32_t ConfigDataParser::toInteger(const json* value) {
    if (!value) return 0;
    // Whole numbers skip the double path and keep their low bits exactly, even above 2^53, where a
    // double would round. The signed case converts to 64 unsigned bits first, which leaves the low
    // 32 bits as they were.
    if (value->is_number_unsigned()) return wrap32(value->get<std::uint64_t>());
    if (value->is_number_integer())
        return wrap32(static_cast<std::uint64_t>(value->get<std::int64_t>()));
    if (value->is_number_float()) return fromDouble(value->get<double>());
    if (value->is_string()) {
        const auto number = parseDecimal(value->get_ref<const std::string&>());
        return number ? fromDouble(*number) : 0;
    }
    return 0;
}

ConfigDataParser::Source ConfigDataParser::sourceOf(const std::string& url, std::string* why) {
    // The web test must come first: hasScheme is also true for "http:", so the order below would
    // otherwise refuse each web address. The reason is written only when the caller passed a place
    // for it.
    if (isWebAddress(url)) {
        if (isUsableWebAddress(url)) return Source::Web;
        if (why) *why = "not a usable web address: " + url;
        return Source::None;
    }
    if (hasScheme(url) || !pf::Files::isSafeRelativePath(url)) {
        if (why) *why = "not a name in the install folder: " + url;
        return Source::None;
    }
    return Source::InstallFile;
}

void ConfigDataParser::loadJSON(const std::string& url, Callback callback) {
    _callback = std::move(callback);
    std::string why;
    const Source source = sourceOf(url, &why);
    if (source == Source::None) {
        cannotLoad(why);
        return;
    }
    if (source == Source::Web) {
        _http = std::make_unique<pf::HttpClient>(_queue);
        // Only a complete 2xx answer is a text. Every other outcome is a read that cannot
        // complete: the HTTP client logs why, and nothing calls back.
        _http->get(
            url,
            [this](pf::HttpResult result) {
                if (result.ok) completeHandler(result.body);
            },
            httpOptions());
        return;
    }
    std::weak_ptr<char> alive = _alive;
    pf::Files::readInstallFileAsync(
        url,
        [this, alive, url](std::optional<std::string> text) {
            // Tested before any member is touched, since the read may finish after the parser has
            // been destroyed.
            if (alive.expired()) return;
            if (!text) {
                cannotLoad("cannot read " + url + " from the install folder");
                return;
            }
            completeHandler(*text);
        },
        _queue);
}

void ConfigDataParser::cannotLoad(const std::string& message) {
    pf::log("ConfigDataParser Cannot load : " + message);
    finish(false);
}

void ConfigDataParser::completeHandler(const std::string& text) {
    // The JSON reader takes a NUL byte for the end of its input and would accept what comes
    // before it; JSON has no place for one, raw, anywhere.
    const bool refused = text.find('\0') != std::string::npos || nestingDepth(text) > MAX_NESTING;
    // With exceptions switched off, a syntax error comes back as a discarded value, the same value
    // used for a refused text, so one test covers both. Nesting of exactly 256 passes and 257 is
    // refused before the parser sees it.
    json document = refused ? json(json::value_t::discarded) : json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        pf::log("ConfigDataParserCompleteHandlerError:1-1");
        finish(false);
        return;
    }
    std::string error;
    if (!parseData(document, error)) {
        pf::log("ConfigDataParserCompleteHandlerError:2");
        pf::log(error);
        finish(false);
        return;
    }
    finish(true);
}

bool ConfigDataParser::parseData(const json& document, std::string& error) {
    if (document.is_null()) {
        error = "the configuration document is null";
        return false;
    }
    const json* games = member(document, "games");
    // A document without a "games" array counts as success and leaves the map as it was.
    if (!games || !games->is_array()) return true;
    for (const json& game : *games) {
        if (game.is_null()) {
            error = "a game entry of \"games\" is null";
            return false;
        }
        const json* gameId = member(game, "gameId");
        if (!gameId || !gameId->is_string() ||
            gameId->get_ref<const std::string&>() != QuentaConfig::GameID) {
            continue;
        }
        // The old records go as soon as the game matches, even if no usable "adLocations" follows.
        // A later null record ends the parse with false but keeps the records already stored. If
        // two entries name this game, the last one wins.
        QuentaConfig::AdLocationMap = {};
        const json* locations = member(game, "adLocations");
        if (!locations || !locations->is_array()) continue;
        for (const json& record : *locations) {
            if (record.is_null()) {
                error = "a location record of \"adLocations\" is null";
                return false;
            }
            // The replace handler puts a substitute character for invalid UTF-8, where the default
            // handler would throw.
            pf::log(record.dump(-1, ' ', false, json::error_handler_t::replace));
            LocationDataVO vo;
            vo.location = textField(record, "location");
            vo.publisher = textField(record, "publisher");
            vo.adType = textField(record, "adType");
            vo.position = textField(record, "position");
            vo.frequency = toInteger(member(record, "frequency"));
            vo.requestCounter = toInteger(member(record, "requestCounter"));
            vo.timeout = toInteger(member(record, "timeout"));
            pf::log(vo.location + " " + vo.position + " " + vo.publisher + " " + vo.adType + " " +
                    std::to_string(vo.frequency) + " " + std::to_string(vo.timeout) + " " +
                    std::to_string(vo.requestCounter));
            // The key is a separate copy because the record keeps its own location while it is
            // moved into the map. A repeated location overwrites the earlier record.
            std::string key = vo.location;
            QuentaConfig::AdLocationMap.insert_or_assign(std::move(key), std::move(vo));
        }
    }
    return true;
}

void ConfigDataParser::finish(bool success) {
    // Called back once; a failing step of the caller is caught here and ends the caller's work.
    Callback callback = std::move(_callback);
    // A moved-from std::function has no guaranteed state, so it is emptied explicitly; a second
    // finish then returns at the test below. The local copy keeps the callable alive during the
    // call, even if it sets a new callback on this parser.
    _callback = nullptr;
    if (!callback) return;
    try {
        callback(success);
    } catch (const std::exception& e) {
        pf::log("ConfigDataParserCompleteHandlerError:1-2");
        pf::log(e.what());
    }
}
