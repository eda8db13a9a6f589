// One Measurement Protocol hit: its parameters in the order they were set, each value cut to
// the length the protocol accepts for it, and the URL-encoded form that travels to the collector.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace pf {

class MeasurementHit {
public:
    using Params = std::vector<std::pair<std::string, std::string>>;

    // Sets a parameter (a key already there keeps its place and takes the new value). Values
    // longer than the protocol's limit for the key are cut at a character boundary.
    MeasurementHit& set(const std::string& key, const std::string& value);
    // nullptr when the hit has no such parameter.
    const std::string* get(const std::string& key) const;
    const Params& params() const { return _params; }

    // "k=v&k=v", every key and value URL-encoded.
    std::string payload() const;

    // Percent-encodes everything but letters, digits and "-._~" (UTF-8 bytes one by one).
    static std::string urlEncode(const std::string& text);
    // The parameters of an encoded payload, decoded ("+" reads as a blank).
    static Params parse(const std::string& payload);
    // The most bytes the protocol takes for a parameter's value; 0 for no limit of its own.
    static std::size_t maxLength(const std::string& key);
    // The longest prefix of `text` of at most `bytes` bytes that ends on a UTF-8 boundary.
    static std::string cutUtf8(const std::string& text, std::size_t bytes);

private:
    Params _params;
};

}  // namespace pf
