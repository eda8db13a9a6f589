#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/device/SdlRenderer.hpp"
#include "platform/display/DisplayEngine.hpp"
#include "platform/display/Fonts.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/LineBreaks.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/RenderSupport.hpp"
#include "platform/display/RenderTexture.hpp"
#include "platform/display/TextField.hpp"

using namespace pf;

namespace {
class Fonted : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(Fonts::registerFile(
            "Fredoka", std::string(CUPIDORE_SOURCE_DIR) + "/assets/fonts/FredokaOne-Regular.ttf"));
    }
};

std::uint32_t pixel(SDL_Surface* s, int x, int y) {
    return *reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch +
                                             x * 4);
}
}  // namespace

TEST_F(Fonted, ShrinkToFitPicksTheLargestSizeThatFits) {
    TextField tf(300, 60, "Loading...", "Fredoka", 100, 0xFFFFFF);
    tf.setAutoScale(true);
    const float size = tf.effectiveFontSize();
    EXPECT_LT(size, 100);
    EXPECT_GT(size, 10);
    EXPECT_LE(tf.textBounds().width, 300 - 2 * TextField::GUTTER);
    // One size larger would not fit.
    TextField bigger(300, 60, "Loading...", "Fredoka", size + 1, 0xFFFFFF);
    const auto b = bigger.textBounds();
    EXPECT_TRUE(b.width > 300 - 2 * TextField::GUTTER || b.height > 60 - 2 * TextField::GUTTER);
    // Text that fits keeps its size.
    TextField roomy(720, 200, "Hi", "Fredoka", 40, 0xFFFFFF);
    roomy.setAutoScale(true);
    EXPECT_EQ(roomy.effectiveFontSize(), 40);
}

TEST_F(Fonted, AutoSizeGrowsTheBoxToTheText) {
    TextField h(1, 40, "a fairly long caption", "Fredoka", 20, 0xFFFFFF);
    h.setAutoSize(AutoSize::Horizontal);
    EXPECT_GT(h.boxWidth(), 100);
    EXPECT_FLOAT_EQ(h.boxHeight(), 40);
    TextField v(100, 1, "words that must wrap over several lines", "Fredoka", 20, 0xFFFFFF);
    v.setAutoSize(AutoSize::Vertical);
    EXPECT_FLOAT_EQ(v.boxWidth(), 100);
    EXPECT_GT(v.boxHeight(), 3 * 20);
}

TEST_F(Fonted, InvalidUtf8IsReplaced) {
    EXPECT_EQ(sanitizeUtf8("ok"), "ok");
    EXPECT_EQ(sanitizeUtf8("a\xFF"
                           "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(sanitizeUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong
    EXPECT_EQ(sanitizeUtf8("\xE2\x82"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // cut short
    EXPECT_EQ(sanitizeUtf8("\xC3\xA9"), "\xC3\xA9");
    TextField tf(200, 50, "bad \xFF text", "Fredoka", 20, 0xFFFFFF);
    EXPECT_EQ(tf.text(), "bad \xEF\xBF\xBD text");
    EXPECT_GT(tf.textBounds().width, 0);
}

TEST_F(Fonted, EngineDrawsOnlyChangedFramesAndCountsDrawCalls) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(r, nullptr);
    {
        std::shared_ptr<Quad> red;
        DisplayEngine engine(
            [&] {
                auto root = std::make_shared<Sprite>();
                red = std::make_shared<Quad>(720, 1280, 0xFF0000);
                root->addChild(red);
                auto text = std::make_shared<TextField>(720, 200, "Hello", "Fredoka", 80, 0xFFFFFF);
                root->addChild(text);
                return root;
            },
            720, 1280, Rect{0, 0, 1080, 1920});
        engine.start();
        EXPECT_TRUE(engine.wantsRender());
        engine.render(pf::rendererOf(r), 1080, 1920);
        EXPECT_EQ(engine.lastDrawCalls(), 2);
        // The canvas is drawn at 1.5 device pixels per unit: (719, 1279) is the last device pixel
        // block.
        EXPECT_EQ(pixel(surface, 1079, 1919) & 0xFFFFFF, 0xFF0000u);
        engine.advance(1.0 / 60);
        EXPECT_FALSE(engine.wantsRender());
        red->setColor(0x00FF00);
        EXPECT_TRUE(engine.wantsRender());
        engine.render(pf::rendererOf(r), 1080, 1920);
        EXPECT_EQ(pixel(surface, 1079, 1919) & 0xFFFFFF, 0x00FF00u);
        // Stopped: nothing is drawn, whatever changes.
        engine.stop(true);
        red->setColor(0x0000FF);
        EXPECT_FALSE(engine.wantsRender());
        engine.start();
        EXPECT_TRUE(engine.wantsRender());
    }
    TextureData::forgetRenderer(r);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}

TEST(RenderTexture, DrawsObjectsIntoAPicture) {
    RenderTexture rt(20, 10, 2.0f);
    Quad q(10, 10, 0x00FF00);
    q.setX(10);
    rt.draw(q);
    EXPECT_FLOAT_EQ(rt.width(), 20);
    const auto& t = *rt.texture();
    EXPECT_EQ(t.pixelAt(5, 5) >> 24, 0u);      // left half untouched
    EXPECT_EQ(t.pixelAt(30, 5), 0xFF00FF00u);  // right half green, at 2 px per unit
    // Drawn pictures can be shown like any other.
    Image img(rt.texture());
    EXPECT_FLOAT_EQ(img.width(), 20);
}

// A picture far larger than the output (the circle overlay's mask at scale 7) is cut to the
// output before the renderer scales it, and lands where it would uncut.
TEST(RenderSupport, PicturesOverhangingTheOutputAreCutToItWithTheSamePixels) {
    std::vector<std::uint32_t> argb(16 * 16);
    for (std::size_t i = 0; i < argb.size(); ++i)
        argb[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    const Texture texture(TextureData::fromPixels(16, 16, argb.data()));
    const auto drawInto = [&](int w, int h, float x, float y, float scale) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
        RenderSupport support(pf::rendererOf(r));
        support.beginFrame(0x000000);
        support.drawTexture(Matrix{scale, 0, 0, scale, x, y}, texture, 16, 16, 1.0f);
        SDL_RenderFlush(r);
        TextureData::forgetRenderer(r);
        SDL_DestroyRenderer(r);
        return s;
    };
    // The filter's fixed-point steps may round a channel a level or two apart; nothing more.
    const auto apart = [](std::uint32_t p, std::uint32_t q) {
        int most = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            most = std::max(most, std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                           static_cast<int>((q >> shift) & 0xFF)));
        }
        return most;
    };
    // 20 pixels a texel, overhanging the left and top of a 100 x 80 output.
    SDL_Surface* cut = drawInto(100, 80, -45, -37, 20);
    SDL_Surface* whole = drawInto(500, 500, 155, 163, 20);  // the same, 200 pixels further on
    int differing = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 100; ++x)
            differing += apart(pixel(cut, x, y), pixel(whole, x + 200, y + 200)) > 2;
    }
    EXPECT_EQ(differing, 0);
    SDL_FreeSurface(cut);
    SDL_FreeSurface(whole);

    // Wholly off the output: nothing drawn.
    SDL_Surface* off = drawInto(100, 80, 5000, 5000, 20);
    EXPECT_EQ(pixel(off, 50, 40) & 0xFFFFFF, 0u);
    SDL_FreeSurface(off);
}

// Lines break where Unicode's rules allow: between ideographs but never before closing
// punctuation, between Thai words, after blanks and hyphens, never inside a number or before
// a no-break space.
TEST(LineBreaksTest, WhereALineMayBreak) {
    struct Case {
        const char* text;
        const char* pieces;  // "|" where a line may break
    };
    const Case cases[] = {
        {"Hmm... Lots of work to do...", "Hmm... |Lots |of |work |to |do..."},
        {"A 12,000 year old", "A |12,000 |year |old"},
        {"well-known", "well-|known"},
        {"facile\u00A0; laisse", "facile\u00A0; |laisse"},
        {"来た！あ。", "来|た！|あ。"},
        {"你们之间", "你|们|之|间"},
        {"ความรักไม่ง่าย ลืมไปเถอะ!", "ความ|รัก|ไม่|ง่าย |ลืม|ไป|เถอะ!"},
        {"a", "a"},
        {"", ""},
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        std::string pieces;
        std::size_t from = 0;
        for (const std::size_t at : LineBreaks::opportunities(text)) {
            pieces += text.substr(from, at - from) + "|";
            from = at;
        }
        pieces += text.substr(from);
        EXPECT_EQ(pieces, c.pieces);
    }
}

class Wrapped : public Fonted {
protected:
    static void SetUpTestSuite() {
        Fonted::SetUpTestSuite();
        Fonts::addSystemFallbacks();
    }
    // The lines of `text` wrapped in a box `width` wide; they must give the text back whole.
    static std::vector<std::string> wrap(const std::string& text, float width) {
        TextField tf(width, 1000, text, "Fredoka", 30, 0xFFFFFF);
        const auto lines = tf.lines();
        std::string joined;
        for (const auto& l : lines) joined += l;
        std::string unspaced = text;
        std::erase(unspaced, ' ');
        std::erase(joined, ' ');
        EXPECT_EQ(joined, unspaced);
        return lines;
    }
};

TEST_F(Wrapped, AtBreakOpportunitiesOnly) {
    // English wraps at its blanks, as it always has.
    EXPECT_EQ(wrap("Chances are low find someone else!", 260),
              (std::vector<std::string>{"Chances are low", "find someone", "else!"}));
    // Japanese without spaces: several lines, none starting with closing punctuation.
    const auto ja = wrap("気持ちを伝えるときが来た！うーん…やることがたくさん…", 150);
    EXPECT_GT(ja.size(), 2u);
    for (const auto& l : ja) {
        EXPECT_NE(l.rfind("！", 0), 0u) << l;
        EXPECT_NE(l.rfind("…", 0), 0u) << l;
    }
    // Thai: each line is whole words.
    const std::set<std::string> words = {"ความ", "รัก", "ไม่", "ง่าย", "ลืม", "ไป", "เถอะ!"};
    for (const auto& l : wrap("ความรักไม่ง่าย ลืมไปเถอะ!", 110)) {
        std::string rest = l;
        while (!rest.empty()) {
            bool found = false;
            for (const auto& w : words) {
                if (rest.rfind(w, 0) == 0) {
                    rest = rest.substr(w.size());
                    if (!rest.empty() && rest[0] == ' ') rest = rest.substr(1);
                    found = true;
                    break;
                }
            }
            ASSERT_TRUE(found) << "line \"" << l << "\" splits a word";
        }
    }
}
