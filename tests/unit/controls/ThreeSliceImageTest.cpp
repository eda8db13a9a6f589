#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/controls/ThreeSliceImage.hpp"
#include "platform/display/RenderTexture.hpp"

using namespace pf;

namespace {
constexpr std::uint32_t RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF;

// A picture `px` pixels wide and 4 high, painted red, green and blue where its slices will be.
TexturePtr strip(int px, float scale, int leftPx, int middlePx) {
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(px) * 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < px; ++x)
            argb[y * px + x] = x < leftPx ? RED : x < leftPx + middlePx ? GREEN : BLUE;
    }
    return std::make_shared<Texture>(TextureData::fromPixels(px, 4, argb.data()), scale);
}

// The colours along the middle row after drawing the picture at the given width.
std::vector<std::uint32_t> row(ThreeSliceImage& img, float width) {
    img.setWidth(width);
    RenderTexture rt(width, img.height());
    rt.draw(img);
    std::vector<std::uint32_t> out;
    for (int x = 0; x < static_cast<int>(width); ++x) out.push_back(rt.texture()->pixelAt(x, 2));
    return out;
}
}  // namespace

TEST(ThreeSliceImage, StretchesOnlyTheMiddle) {
    auto tex = strip(10, 1, 4, 2);
    ThreeSliceImage img(tex, tex->width() * 0.5f - 1, 2);
    EXPECT_FLOAT_EQ(img.leftCap(), 4);
    EXPECT_FLOAT_EQ(img.middle(), 2);
    EXPECT_FLOAT_EQ(img.rightCap(), 4);
    EXPECT_FLOAT_EQ(img.width(), 10);  // its own size until stretched

    const auto px = row(img, 40);
    EXPECT_FLOAT_EQ(img.width(), 40);
    EXPECT_FLOAT_EQ(img.height(), 4);
    EXPECT_FLOAT_EQ(img.scaleX(), 1);  // stretched, not scaled
    // Caps keep their 4 units at both ends; away from the seams everything between is middle.
    for (int x : {0, 2}) EXPECT_EQ(px[x], RED) << x;
    for (int x : {5, 20, 34}) EXPECT_EQ(px[x], GREEN) << x;
    for (int x : {37, 39}) EXPECT_EQ(px[x], BLUE) << x;
}

TEST(ThreeSliceImage, NarrowerThanTheCapsShrinksThemAlike) {
    auto tex = strip(10, 1, 4, 2);
    ThreeSliceImage img(tex, 4, 2);
    const auto px = row(img, 4);  // caps of 4 + 4 squeezed into 4: 2 and 2, no middle
    EXPECT_EQ(px[0], RED);
    EXPECT_EQ(px[3], BLUE);
}

TEST(ThreeSliceImage, CapsAreInUnitsOfAHighDensityTexture) {
    // 20 pixels at 2 per unit: a 10-unit picture, its caps 4 units = 8 pixels each.
    auto tex = strip(20, 2, 8, 4);
    ThreeSliceImage img(tex, tex->width() * 0.5f - 1, 2);
    EXPECT_FLOAT_EQ(img.rightCap(), 4);
    img.setWidth(30);
    EXPECT_FLOAT_EQ(img.width(), 30);
    img.setScale(2);  // under a scale, setWidth still reaches the width asked for
    img.setWidth(30);
    EXPECT_FLOAT_EQ(img.width(), 30);
}

TEST(ThreeSliceImage, RefusesSlicesThatDoNotFit) {
    auto tex = strip(10, 1, 4, 2);
    EXPECT_THROW(ThreeSliceImage(nullptr, 4, 2), std::logic_error);
    EXPECT_THROW(ThreeSliceImage(tex, 9, 2), std::logic_error);
    EXPECT_THROW(ThreeSliceImage(tex, -1, 2), std::logic_error);
    EXPECT_NO_THROW(ThreeSliceImage(tex, 8, 2));  // no right cap is allowed
}
