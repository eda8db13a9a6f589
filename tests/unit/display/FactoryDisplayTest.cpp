// What the UI factory needs of the display layer. The outer glow spreads a shape by the blur
// in each direction alike, at every density, in its own colour, strengthened to opaque inside;
// on a text field it is drawn beneath the text, and several draws into one off-screen texture
// can share one renderer. A text field without word wrap keeps its line whole and shrinks.
#include <gtest/gtest.h>

#include "platform/display/Fonts.hpp"
#include "platform/display/GlowFilter.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/RenderTexture.hpp"
#include "platform/display/TextField.hpp"

using namespace pf;

namespace {

// A 10 × 10 opaque square in the middle of a 30 × 30 transparent picture.
std::shared_ptr<TextureData> square(int scale) {
    const int n = 30 * scale;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(n * n), 0);
    for (int y = 10 * scale; y < 20 * scale; ++y)
        for (int x = 10 * scale; x < 20 * scale; ++x)
            px[static_cast<std::size_t>(y * n + x)] = 0xFFFFFFFF;
    return TextureData::fromPixels(n, n, px.data());
}

std::uint32_t at(const GlowFilter::Glow& g, int x, int y) {
    return Texture(g.data).pixelAt(x + g.padX, y + g.padY);
}

// How far the glow reaches left of the square's edge, in pixels of the source.
int reachLeft(const GlowFilter::Glow& g, int edge, int row) {
    int reach = 0;
    while (edge - reach - 1 >= -g.padX && (at(g, edge - reach - 1, row) >> 24) > 0) ++reach;
    return reach;
}

}  // namespace

TEST(GlowFilter, SpreadsTheShapeAlikeInEveryDirectionAndAtEveryDensity) {
    const GlowFilter glow(0x811505, 1.0f, 3.0f, 3.0f, 10.0f, 2);
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const auto src = square(scale);
        const auto g = glow.glowOf(src->surface(), float(scale));
        ASSERT_TRUE(g.data);
        EXPECT_EQ(g.data->width(), src->width() + 2 * g.padX);
        // Inside the square: the glow's colour, made opaque by its strength.
        EXPECT_EQ(at(g, 15 * scale, 15 * scale), 0xFF811505u);
        // Two box passes of 3 units reach 2 units out (3 where the box's fractional edges
        // fall on a further pixel), however many pixels a unit is.
        const int reach = reachLeft(g, 10 * scale, 15 * scale);
        EXPECT_GE(reach, 2 * scale);
        EXPECT_LE(reach, 3 * scale);
        const int mid = 15 * scale, far = 20 * scale - 1;
        for (int d = 1; d <= reach; ++d) {
            // Left and right, top and bottom alike.
            EXPECT_EQ(at(g, 10 * scale - d, mid), at(g, far + d, mid)) << d;
            EXPECT_EQ(at(g, mid, 10 * scale - d), at(g, mid, far + d)) << d;
        }
        EXPECT_EQ(at(g, 2 * scale, 2 * scale) >> 24, 0u) << "far corners stay clear";
    }
    // An empty picture has no glow.
    const auto empty = TextureData::blank(8, 8);
    const auto g = glow.glowOf(empty->surface(), 1.0f);
    for (int y = 0; y < g.data->height(); ++y)
        for (int x = 0; x < g.data->width(); ++x)
            ASSERT_EQ(Texture(g.data).pixelAt(x, y) >> 24, 0u);
}

TEST(GlowFilter, ATextFieldDrawsItsGlowBeneathTheText) {
    ASSERT_TRUE(Fonts::registerFile(
        "Fredoka", std::string(CUPIDORE_SOURCE_DIR) + "/assets/fonts/FredokaOne-Regular.ttf"));
    const auto draw = [](bool withGlow) {
        TextField tf(200, 60, "Hello", "Fredoka", 30, 0xFFFFFF);
        if (withGlow) tf.setGlow(GlowFilter(0x0000FF, 1, 3, 3, 10, 2));
        RenderTexture rt(200, 60, 1.5f);
        rt.drawBundled([&] {
            Quad back(200, 60, 0x000000);
            rt.draw(back);
            rt.draw(tf);
        });
        int white = 0, blue = 0;
        const auto& t = *rt.texture();
        for (int y = 0; y < t.region().h; ++y) {
            for (int x = 0; x < t.region().w; ++x) {
                const std::uint32_t p = t.pixelAt(x, y) & 0xFFFFFF;
                white += p == 0xFFFFFF;
                blue += p == 0x0000FF;
            }
        }
        return std::pair<int, int>(white, blue);
    };
    const auto [plainWhite, plainBlue] = draw(false);
    const auto [glowWhite, glowBlue] = draw(true);
    EXPECT_EQ(plainBlue, 0);
    EXPECT_GT(glowBlue, 200) << "a rim of the glow's colour";
    EXPECT_EQ(glowWhite, plainWhite) << "the text itself is drawn over the glow, unchanged";
}

TEST(TextFieldWordWrap, OffKeepsTheLineWholeAndShrinksItToFit) {
    ASSERT_TRUE(Fonts::registerFile(
        "Fredoka", std::string(CUPIDORE_SOURCE_DIR) + "/assets/fonts/FredokaOne-Regular.ttf"));
    // A label box like the narrowest three-slice button's: room for two lines, not for one.
    TextField wrapped(80, 75, "Continue", "Fredoka", 20, 0xFFFFFF);
    wrapped.setAutoScale(true);
    TextField whole(80, 75, "Continue", "Fredoka", 20, 0xFFFFFF);
    whole.setAutoScale(true);
    whole.setWordWrap(false);
    EXPECT_GT(wrapped.textBounds().height, whole.textBounds().height * 1.5f)
        << "with wrap the word is broken over two lines";
    EXPECT_LT(whole.effectiveFontSize(), 20);
    EXPECT_LE(whole.textBounds().width, 80 - 2 * TextField::GUTTER);
    TextField bigger(80, 75, "Continue", "Fredoka", whole.effectiveFontSize() + 1, 0xFFFFFF);
    bigger.setWordWrap(false);
    EXPECT_GT(bigger.textBounds().width, 80 - 2 * TextField::GUTTER)
        << "the largest size that fits";
}
