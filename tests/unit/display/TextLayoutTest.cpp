#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/display/Fonts.hpp"
#include "platform/display/Graphemes.hpp"
#include "platform/display/TextField.hpp"
#include "platform/display/TextLayout.hpp"

using namespace pf;

namespace {
class Layout : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!Fonts::has("Fredoka")) {
            ASSERT_TRUE(Fonts::registerFile("Fredoka", std::string(CUPIDORE_SOURCE_DIR) +
                                                           "/assets/fonts/FredokaOne-Regular.ttf"));
        }
        Fonts::addSystemFallbacks();
    }
};

// Pixels of a layout drawn at 40 px into a buffer with room around it.
struct Drawn {
    int w, h;
    std::vector<std::uint32_t> px;
    explicit Drawn(const TextLayout& l, float size = 40)
        : w(static_cast<int>(l.width() * size) + 40), h(static_cast<int>(size * 3)) {
        px.assign(static_cast<std::size_t>(w) * h, 0);
        l.draw(px.data(), w, h, w, 20, size * 1.5f, size);
    }
    int inked() const {
        int n = 0;
        for (auto p : px) n += (p >> 24) > 128;
        return n;
    }
    // Opaque pixels whose colour is far from grey: drawn in colour, not tinted white.
    int coloured() const {
        int n = 0;
        for (auto p : px) {
            const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            n += (p >> 24) > 200 && std::max({r, g, b}) - std::min({r, g, b}) > 80;
        }
        return n;
    }
};

std::string fileOf(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}
}  // namespace

TEST(Graphemes, UserPerceivedCharactersAreOneStep) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::size_t> bounds;
    };
    const std::vector<Case> cases = {
        {"plain letters", "abc", {0, 1, 2, 3}},
        {"a letter and a combining acute", "Jose\xCC\x81", {0, 1, 2, 3, 6}},
        {"CR LF stays together", "a\r\nb", {0, 1, 3, 4}},
        {"emoji with a skin-tone modifier",
         "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"
         "a",
         {0, 8, 9}},
        {"a joined family",
         "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
         {0, 18}},
        {"flags pair regional indicators",
         "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA",
         {0, 8, 16}},
        {"a Devanagari conjunct (pra) and a vowel sign",
         "\xE0\xA4\xAA\xE0\xA5\x8D\xE0\xA4\xB0\xE0\xA4\xBF",
         {0, 12}},
        {"Hangul jamo make one syllable", "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8", {0, 9}},
        {"Thai vowel sign above stays on its consonant", "\xE0\xB8\xAA\xE0\xB8\xB5", {0, 6}},
        {"broken bytes are one each", "a\xFF\xED\xA0\x80", {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) EXPECT_EQ(Graphemes::boundaries(c.text), c.bounds) << c.what;
    EXPECT_EQ(Graphemes::next("Jose\xCC\x81", 3), 6u);
    EXPECT_EQ(Graphemes::previous("Jose\xCC\x81", 6), 3u);
}

TEST_F(Layout, EachScriptIsDrawnByItsFontInDisplayOrder) {
    struct Case {
        const char* name;
        std::string text;
        const char* font;  // of the first run drawn from the left
        bool rtl;
    };
    const std::vector<Case> cases = {
        {"Latin", "Ann", "Fredoka", false},
        {"Greek",
         "\xCE\x91\xCE\xBB\xCE\xAD\xCE\xBE\xCE\xB1\xCE\xBD\xCE\xB4\xCF\x81\xCE\xBF\xCF\x82",
         "NotoSans-Regular.ttf", false},
        {"Cyrillic", "\xD0\xAE\xD0\xBB\xD0\xB8\xD1\x8F", "NotoSans-Regular.ttf", false},
        {"Arabic", "\xD9\x85\xD8\xAD\xD9\x85\xD8\xAF", "NotoSansArabic-Regular.ttf", true},
        {"Hebrew", "\xD7\xA9\xD7\xA8\xD7\x94", "NotoSansHebrew-Regular.ttf", true},
        {"Devanagari", "\xE0\xA4\xAA\xE0\xA5\x8D\xE0\xA4\xB0\xE0\xA4\xBF\xE0\xA4\xAF\xE0\xA4\xBE",
         "NotoSansDevanagari-Regular.ttf", false},
        {"Tamil", "\xE0\xAE\xA4\xE0\xAE\xAE\xE0\xAE\xBF\xE0\xAE\xB4\xE0\xAF\x8D",
         "NotoSansTamil-Regular.ttf", false},
        {"Thai", "\xE0\xB8\xAA\xE0\xB8\xA1\xE0\xB8\x8A\xE0\xB8\xB2\xE0\xB8\xA2",
         "NotoSansThai-Regular.ttf", false},
        {"CJK", "\xE5\xB1\xB1\xE7\x94\xB0\xE8\x8A\xB1\xE5\xAD\x90", "NotoSansCJK-Regular.ttc",
         false},
        {"Hangul", "\xEA\xB9\x80\xEB\xAF\xBC\xEC\xA4\x80", "NotoSansCJK-Regular.ttc", false},
        {"emoji", "\xF0\x9F\x98\x8D", "NotoColorEmoji.ttf", false},
    };
    for (const auto& c : cases) {
        const TextLayout l("Fredoka", c.text);
        ASSERT_TRUE(l.valid());
        const auto runs = l.runs();
        ASSERT_FALSE(runs.empty()) << c.name;
        if (std::string(c.font) != "Fredoka" && runs[0].font == "Fredoka")
            GTEST_SKIP() << "the fallback fonts are not installed";
        EXPECT_EQ(fileOf(runs[0].font), c.font) << c.name;
        EXPECT_EQ(runs[0].rightToLeft, c.rtl) << c.name;
        EXPECT_EQ(l.rightToLeft(), c.rtl) << c.name;
        EXPECT_EQ(l.missingGlyphs(), 0) << c.name;
        EXPECT_GT(l.width(), 0.3f) << c.name;
        EXPECT_GT(Drawn(l).inked(), 40) << c.name;
        // The caret at the end stands at the end the text was written towards.
        EXPECT_NEAR(l.caretX(c.text.size()), c.rtl ? 0.0f : l.width(), 1e-4f) << c.name;
    }
}

// The font has no no-break space: its plain space serves, and no other font is opened for it.
TEST_F(Layout, ABlankTheFontLacksNeedsNoOtherFont) {
    const TextLayout l("Fredoka", "Pas mal\u00A0! 12\u00A0000");
    ASSERT_EQ(l.runs().size(), 1u);
    EXPECT_EQ(l.runs()[0].font, "Fredoka");
    EXPECT_EQ(l.missingGlyphs(), 0);
    EXPECT_NEAR(l.width(), TextLayout("Fredoka", "Pas mal ! 12 000").width(), 1e-4f);
}

TEST_F(Layout, ShapingJoinsAndComposes) {
    // Arabic letters take their joined forms: the word is not its letters drawn apart.
    const std::string mhmd = "\xD9\x85\xD8\xAD\xD9\x85\xD8\xAF";
    float apart = 0;
    for (std::size_t i = 0; i < mhmd.size(); i += 2)
        apart += TextLayout("Fredoka", mhmd.substr(i, 2)).width();
    EXPECT_GT(std::fabs(TextLayout("Fredoka", mhmd).width() - apart), 0.05f);
    // A decomposed accent is drawn as the app's font's precomposed letter, as wide as it.
    const TextLayout decomposed("Fredoka", "Jose\xCC\x81"), composed("Fredoka", "Jos\xC3\xA9");
    EXPECT_EQ(decomposed.runs().size(), 1u);
    EXPECT_EQ(decomposed.runs()[0].font, "Fredoka");
    EXPECT_NEAR(decomposed.width(), composed.width(), 1e-4f);
}

TEST_F(Layout, MixedDirectionsAreOrderedAndTheArrowsGoByWhatIsShown) {
    // "Sara " then Arabic "سارة": the Arabic runs right to left after the Latin.
    const std::string arabic = "\xD8\xB3\xD8\xA7\xD8\xB1\xD8\xA9";
    const std::string text = "Sara " + arabic;
    const TextLayout l("Fredoka", text);
    const auto runs = l.runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FALSE(l.rightToLeft());
    EXPECT_FALSE(runs[0].rightToLeft);
    EXPECT_TRUE(runs[1].rightToLeft);
    EXPECT_EQ(runs[1].start, 5u);
    // Inside the text the caret stands beside the character before it (after س, at the right
    // of the word, on that letter's left); at the end of the text, at the line's end.
    EXPECT_GT(l.caretX(7), l.caretX(5) + 0.2f);
    EXPECT_NEAR(l.caretX(text.size()), l.width(), 1e-4f);
    EXPECT_NEAR(l.caretX(0), 0.0f, 1e-4f);
    // Walking the slots left to right: x only grows, every place is a boundary, and each
    // character is passed once.
    EXPECT_EQ(l.slotCount(), static_cast<int>(l.boundaries().size()));
    for (int s = 0; s < l.slotCount(); ++s) {
        const auto& b = l.boundaries();
        EXPECT_NE(std::find(b.begin(), b.end(), l.slotIndex(s)), b.end());
        if (s > 0) {
            EXPECT_GT(l.slotX(s), l.slotX(s - 1));
        }
    }
    // Digits after Arabic belong to it (they read left to right, placed at its left).
    const TextLayout digits("Fredoka", arabic + " 12");
    EXPECT_TRUE(digits.rightToLeft());
    EXPECT_NEAR(digits.caretX(0), digits.width(), 1e-4f);
    EXPECT_LT(digits.caretX(digits.text().size()), digits.width() / 2);
}

TEST_F(Layout, ColourEmojiKeepTheirColours) {
    const TextLayout emoji("Fredoka", "\xF0\x9F\x98\x8D\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
    if (fileOf(emoji.runs()[0].font) != "NotoColorEmoji.ttf")
        GTEST_SKIP() << "no colour emoji font";
    const Drawn d(emoji);
    EXPECT_GT(d.coloured(), 200);
    // The modifier joins its emoji: two glyphs' worth of width, not three.
    EXPECT_LT(emoji.width(), 2.6f);
    EXPECT_EQ(emoji.boundaries().size(), 3u);
    // Scaled from its one bitmap size to the size asked for.
    EXPECT_GT(Drawn(emoji, 80).inked(), 3 * d.inked());
    EXPECT_EQ(Drawn(TextLayout("Fredoka", "Ann")).coloured(), 0);
    // Emoji by default (hot beverage), unless a text selector asks otherwise; text by default
    // (heart suit) unless the emoji selector asks for colour.
    EXPECT_EQ(fileOf(TextLayout("Fredoka", "\xE2\x98\x95").runs()[0].font), "NotoColorEmoji.ttf");
    EXPECT_NE(fileOf(TextLayout("Fredoka", "\xE2\x98\x95\xEF\xB8\x8E").runs()[0].font),
              "NotoColorEmoji.ttf");
    EXPECT_NE(fileOf(TextLayout("Fredoka", "\xE2\x99\xA5").runs()[0].font), "NotoColorEmoji.ttf");
    EXPECT_EQ(fileOf(TextLayout("Fredoka", "\xE2\x99\xA5\xEF\xB8\x8F").runs()[0].font),
              "NotoColorEmoji.ttf");
}

TEST_F(Layout, BadInputLaysOutWithinBoundsAndShowsMissingGlyphs) {
    std::string marks = "a";
    for (int i = 0; i < 1000; ++i) marks += "\xCC\x81";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"invalid UTF-8",
         "a\xFF\xFE\xC0\xAF"
         "b"},
        {"a lone surrogate", "x\xED\xA0\x80y"},
        {"1000 combining marks", marks},
        {"bidi controls",
         "\xE2\x80\xAE"
         "abc\xE2\x80\xAC\xE2\x81\xA7\xD7\xA9\xE2\x81\xA9\xE2\x80\x8F"},
        {"unbalanced isolates",
         "\xE2\x81\xA6\xE2\x81\xA6\xE2\x81\xA6"
         "a\xE2\x80\xAA\xE2\x80\xAB"},
        {"unassigned and private-use characters", "\xCD\xB8\xEE\x80\x80\xF3\xB0\x80\x80"},
    };
    for (const auto& [what, text] : cases) {
        const TextLayout l("Fredoka", text);
        EXPECT_TRUE(std::isfinite(l.width())) << what;
        EXPECT_LT(l.width(), 100) << what;
        EXPECT_EQ(l.boundaries().back(), text.size()) << what;
        for (std::size_t b : l.boundaries()) EXPECT_TRUE(std::isfinite(l.caretX(b))) << what;
        // Drawn into a tiny buffer: clipped, never written outside it.
        std::vector<std::uint32_t> px(16 * 8 + 1, 0x12345678);
        l.draw(px.data(), 16, 8, 16, -5, 4, 40);
        EXPECT_EQ(px.back(), 0x12345678u) << what;
    }
    // No font has these: each shows a missing-glyph box, which has ink.
    const TextLayout unknown("Fredoka", "\xEE\x80\x80\xEE\x80\x81");
    EXPECT_EQ(unknown.missingGlyphs(), 2);
    EXPECT_GT(Drawn(unknown).inked(), 40);
    // A text field with far too much text still draws only within its box.
    TextField tf(200, 50, marks + marks, "Fredoka", 40, 0xFFFFFF);
    tf.setAutoScale(true);
    const Rect b = tf.textBounds();
    EXPECT_LE(b.width, 200.0f);
}
