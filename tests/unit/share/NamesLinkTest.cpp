// The names link is outside input: a table of friendly and hostile values, each giving two
// cleanly cut names or none, and the link a share makes reading back to its names.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/modules/share/NamesLink.hpp"
#include "platform/controls/TextInput.hpp"

namespace {

using Names = NamesLink::Names;

// Repeats the text as a whole, so an encoded or multi-byte character stays intact. A count of 0
// gives an empty text.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(NamesLink, ReadsTwoNamesOrNone) {
    const std::string heartEyes = "%F0%9F%98%8D";  // U+1F60D, two UTF-16 units
    const std::string family = "%F0%9F%91%A8%E2%80%8D%F0%9F%91%A9%E2%80%8D%F0%9F%91%A7";  // 8 units
    struct Case {
        const char* what;
        std::string value;
        std::optional<Names> names;
    };
    // The limit of 26 counts UTF-16 units. "a" and twelve emoji make 1 + 12 * 2 = 25; a thirteenth
    // would reach 27 and is left out whole. Twenty x and the 8-unit family make 28, so the family
    // goes entirely. The split at the comma comes before decoding, which is why %2C stays in a
    // name. Being empty is judged after the controls are dropped. Overlong values are refused
    // outright, not cut.
    const Case cases[] = {
        {"plain", "Anna,Ben", Names{"Anna", "Ben"}},
        {"encoded UTF-8", "%D8%B3%D8%A7%D8%B1%D8%A9,%E5%B1%B1%E7%94%B0",
         Names{"\xD8\xB3\xD8\xA7\xD8\xB1\xD8\xA9", "\xE5\xB1\xB1\xE7\x94\xB0"}},
        {"plus and %20 are blanks, ends trimmed", "Mary+Ann,%20Jo%20", Names{"Mary Ann", "Jo"}},
        {"an encoded comma stays in the name", "A%2CB,C", Names{"A,B", "C"}},
        {"cut to 26 units", repeat("a", 40) + ",b", Names{repeat("a", 26), "b"}},
        {"an emoji is never split", "a" + repeat(heartEyes, 13) + ",b",
         Names{"a" + repeat("\xF0\x9F\x98\x8D", 12), "b"}},
        {"a joined emoji goes whole or not at all", repeat("x", 20) + family + ",b",
         Names{repeat("x", 20), "b"}},
        {"NULs and controls dropped", "An%00na,B%0A%1Fen", Names{"Anna", "Ben"}},
        {"bidi controls dropped", "%E2%80%AEAnna%E2%80%AC,%E2%81%A6Ben%E2%81%A9%E2%80%8F",
         Names{"Anna", "Ben"}},
        {"a name of controls only is none", "%E2%80%AE,Ben", std::nullopt},
        {"a single name", "Anna", std::nullopt},
        {"an empty second name", "Anna,", std::nullopt},
        {"three names", "A,B,C", std::nullopt},
        {"nothing", "", std::nullopt},
        {"broken percent-encoding", "An%2,Ben", std::nullopt},
        {"a percent at the end", "Anna,Ben%", std::nullopt},
        {"non-hex digits", "Anna,B%zzen", std::nullopt},
        {"invalid UTF-8", "An%FFna,Ben", std::nullopt},
        {"an overlong slash", "%C0%AF,Ben", std::nullopt},
        {"an encoded surrogate", "%ED%A0%80,Ben", std::nullopt},
        {"10 KB", repeat("a", 5000) + "," + repeat("b", 5000), std::nullopt},
        {"path-like names are only text", "..%2F..%2Fetc,%2Ftmp", Names{"../../etc", "/tmp"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NamesLink::parse(c.value), c.names) << c.what;
    }
}

TEST(NamesLink, CutNamesFitTheFieldAsTypedNamesDo) {
    // The field's own cut and the link's agree, so the link fills in exactly what it names.
    const std::string mixed =
        repeat("\xD8\xB3", 10) + repeat("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 5);
    // The text has 10 letters of one unit and 5 thumbs of 4 units each, a hand and its skin tone:
    // 30 units in all. Whole thumbs fit up to 10 + 4 * 4 = 26.
    const std::string cut = NamesLink::cut(mixed, NamesLink::MAX_NAME_UNITS);
    EXPECT_LE(pf::TextInput::utf16Length(cut), NamesLink::MAX_NAME_UNITS);
    pf::TextInput field(520, 70);
    field.setMaxChars(NamesLink::MAX_NAME_UNITS);
    field.setText(mixed);
    EXPECT_EQ(field.text(), cut);
}

TEST(NamesLink, TheSharedLinkReadsBackToItsNames) {
    // The names hold a blank, an ampersand and a comma, which would break the query or the split
    // into two names if linkFor did not encode them.
    const std::string a = "Zo\xC3\xAB & Jos\xC3\xA9",
                      b = "\xE5\xB1\xB1\xE7\x94\xB0,\xF0\x9F\x98\x8D";
    const std::string link = NamesLink::linkFor("https://example.com/app/", a, b);
    const auto query = link.substr(link.find('?'));
    const auto value = NamesLink::queryValue(query);
    ASSERT_TRUE(value);
    // The extra parentheses keep the macro from taking the comma inside the braces as the start of
    // another argument.
    EXPECT_EQ(NamesLink::parse(*value), (Names{a, b}));
    // Other parameters and a fragment are ignored; the first names wins.
    EXPECT_EQ(NamesLink::queryValue("?x=1&names=A,B&names=C,D#top"), "A,B");
    // The key must match whole: "nicknames" merely ends in "names".
    EXPECT_EQ(NamesLink::queryValue("?x=1&nicknames=A,B"), std::nullopt);
    EXPECT_EQ(NamesLink::queryValue(""), std::nullopt);
}

}  // namespace
