// Percent-encoding of text for URLs and form bodies (RFC 3986 unreserved characters stay as
// they are, every other byte becomes %XX), and its inverse.
#pragma once

#include <string>

namespace pf {

class UrlCodec {
public:
    static std::string encode(const std::string& text);
    // %XX sequences become their byte; a malformed sequence is kept as it stands. '+' is not
    // touched: form decoding turns it into a space first.
    static std::string decode(const std::string& text);
};

}  // namespace pf
