/*
 * Checks percent-encoding of UTF-8 bytes and its reversal, including input that is not validly
 * encoded.
 */
#include <gtest/gtest.h>

#include "platform/device/UrlCodec.hpp"

using pf::UrlCodec;

TEST(UrlCodec, EncodesAllButUnreservedAndDecodesBack) {
    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b&c=d/e?f", "a%20b%26c%3Dd%2Fe%3Ff"},
        {"+%", "%2B%25"},
        {"J\xC3\xBCrgen \xE2\x9D\xA4", "J%C3%BCrgen%20%E2%9D%A4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UrlCodec::encode(c.text), c.encoded) << c.text;
        EXPECT_EQ(UrlCodec::decode(c.encoded), c.text) << c.encoded;
    }
    // The explicit length keeps the zero byte; built from the literal alone, the string would end
    // after the a.
    EXPECT_EQ(UrlCodec::encode(std::string("a\0b", 3)), "a%00b");
    EXPECT_EQ(UrlCodec::decode("a%00b"), std::string("a\0b", 3));
}

// Broken sequences pass through unchanged, hex digits count in either case, and a plus is not
// turned into a space.
TEST(UrlCodec, KeepsMalformedSequencesAndPlus) {
    EXPECT_EQ(UrlCodec::decode("%zz%4%"), "%zz%4%");
    EXPECT_EQ(UrlCodec::decode("%4a%4A"), "JJ");
    EXPECT_EQ(UrlCodec::decode("a+b"), "a+b");
}
