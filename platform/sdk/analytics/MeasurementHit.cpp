/*
 * Keeps a hit's parameters in a plain vector, so payload() writes them in the order in which set()
 * first saw each key. Length limits are applied once, in set(), to the raw value before any
 * encoding; payload() only encodes and joins. parse() goes the other way for any encoded text and
 * applies no limits.
 */
#include "platform/sdk/analytics/MeasurementHit.hpp"

#include <map>

#include "platform/device/UrlCodec.hpp"

namespace pf {

MeasurementHit& MeasurementHit::set(const std::string& key, const std::string& value) {
    const std::size_t limit = maxLength(key);
    // A limit of 0 means uncapped, not empty, so it must not reach cutUtf8(), which would return
    // an empty string.
    std::string kept = limit > 0 ? cutUtf8(value, limit) : value;
    for (auto& [k, v] : _params) {
        if (k == key) {
            v = std::move(kept);
            return *this;
        }
    }
    _params.emplace_back(key, std::move(kept));
    return *this;
}

const std::string* MeasurementHit::get(const std::string& key) const {
    for (const auto& [k, v] : _params) {
        // The pointer leads into _params: a later set() may change the value behind it or, by
        // growing the vector, leave it dangling.
        if (k == key) return &v;
    }
    return nullptr;
}

std::string MeasurementHit::payload() const {
    std::string out;
    for (const auto& [k, v] : _params) {
        if (!out.empty()) out += '&';
        out += urlEncode(k);
        out += '=';
        out += urlEncode(v);
    }
    return out;
}

std::string MeasurementHit::urlEncode(const std::string& text) {
    return UrlCodec::encode(text);
}

MeasurementHit::Params MeasurementHit::parse(const std::string& payload) {
    auto decode = [](std::string part) {
        for (char& c : part) {
            // Done before the percent-decoding, so that a real plus sent as %2B survives; the
            // other order would turn it into a blank.
            if (c == '+') c = ' ';
        }
        return UrlCodec::decode(part);
    };
    Params params;
    std::size_t start = 0;
    while (start < payload.size()) {
        std::size_t end = payload.find('&', start);
        if (end == std::string::npos) end = payload.size();
        // Splitting comes before decoding, so an encoded & or = stays inside its value. Empty
        // pairs are skipped: "a=1&&b" gives a with "1" and b with an empty value.
        const std::string pair = payload.substr(start, end - start);
        if (!pair.empty()) {
            // Only the first = separates, so "a=b=c" gives key a and value "b=c".
            const std::size_t eq = pair.find('=');
            if (eq == std::string::npos) {
                params.emplace_back(decode(pair), std::string());
            } else {
                params.emplace_back(decode(pair.substr(0, eq)), decode(pair.substr(eq + 1)));
            }
        }
        start = end + 1;
    }
    return params;
}

std::size_t MeasurementHit::maxLength(const std::string& key) {
    static const std::map<std::string, std::size_t> limits = {
        {"cd", 2048}, {"ec", 150}, {"ea", 500}, {"el", 500},  {"sn", 50},   {"sa", 50},
        {"st", 2048}, {"an", 100}, {"av", 100}, {"aid", 150}, {"dl", 2048}, {"dt", 1500},
    };
    auto it = limits.find(key);
    return it == limits.end() ? 0 : it->second;
}

std::string MeasurementHit::cutUtf8(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    // text[end] is the first byte left out; if it continues a character, that character began
    // earlier and goes entirely. For bytes 61 C3 A9 and a limit of 2, end moves from 2 to 1 and
    // "a" remains.
    std::size_t end = bytes;
    // Step back over continuation bytes so that no character is split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace pf
