// The result card drawn in the running app: for names in many scripts and of every length, and
// for two pictures, every part stays inside the card, every text's letters inside its box, and
// the card is opaque at its size; the PNG reads back as the picture drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameContext.hpp"
#include "app/MatchTypes.hpp"
#include "app/modules/resources/model/AssetModel.hpp"
#include "app/modules/share/ResultCard.hpp"
#include "platform/display/Texture.hpp"
#include "platform/media/PngCodec.hpp"
#include "tests/support/AppHarness.hpp"

namespace {

// Starts a whole app for each test, because drawing a card needs the loaded AssetModel. The checks
// work on what ResultCard::draw returns: the raster, and a list of parts with the box each was
// given and the ink its letters really cover.
class ResultCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<AppHarness>(1080, 1920);
        // Lets the app settle before its assets are used. A fatal failure here or on the next line
        // keeps the test body from running.
        ASSERT_EQ(app->script("settle\nwait 1\n"), 0);
        ASSERT_TRUE(GameConfig::permanentAssetsLoaded);
        assets = app->game().context()->injector().getInstance<AssetModel>();
    }
    void TearDown() override { app.reset(); }

    // Fills in what the cards have in common; names or pictures are left for the test to set.
    static ResultCard::Content content(const std::string& type) {
        ResultCard::Content c;
        c.matchType = type;
        c.header = "Name Match";
        c.percentage = 73;
        c.comment = "With a little effort true love might be in sight.";
        c.title = "Your names match 73%";
        c.caption = "Find your soul mate with Cupidore";
        return c;
    }

    // Every part inside the card, and a text's letters inside its box (half a pixel of slack
    // for rounding).
    static void expectInside(const ResultCard::Drawn& d, const std::string& what) {
        // A wrong size leaves only this helper, so the calling test still goes on to its next
        // card.
        ASSERT_EQ(d.raster.width(), ResultCard::WIDTH) << what;
        ASSERT_EQ(d.raster.height(), ResultCard::HEIGHT) << what;
        const float e = 0.5f;
        for (const auto& p : d.parts) {
            EXPECT_GE(p.box.x, -e) << what << " " << p.name;
            EXPECT_GE(p.box.y, -e) << what << " " << p.name;
            EXPECT_LE(p.box.right(), ResultCard::WIDTH + e) << what << " " << p.name;
            EXPECT_LE(p.box.bottom(), ResultCard::HEIGHT + e) << what << " " << p.name;
            // No ink means the part has no letters to measure, such as a picture; its box has been
            // checked already.
            if (p.ink.width <= 0) continue;
            EXPECT_GE(p.ink.x, p.box.x - e) << what << " " << p.name;
            EXPECT_GE(p.ink.y, p.box.y - e) << what << " " << p.name;
            EXPECT_LE(p.ink.right(), p.box.right() + e) << what << " " << p.name;
            EXPECT_LE(p.ink.bottom(), p.box.bottom() + e) << what << " " << p.name;
        }
        // Alpha is the top byte of a pixel. The loop stops at the first bad one, so a faulty card
        // is reported once and not for each pixel.
        for (std::uint32_t px : d.raster.pixels()) {
            if ((px >> 24) != 0xFF) {
                ADD_FAILURE() << what << ": the card is not opaque";
                break;
            }
        }
    }

    std::unique_ptr<AppHarness> app;
    std::shared_ptr<AssetModel> assets;
};

TEST_F(ResultCardTest, NamesOfAnyScriptAndLengthStayInTheirBoxes) {
    // Covers right-to-left and Chinese characters, emoji, and wide letters. The 26 m's are as long
    // as a name can be, since that is where names are cut.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"Anna", "Ben"},
        {"\xD9\x85\xD8\xAD\xD9\x85\xD8\xAF", "\xD8\xB3\xD8\xA7\xD8\xB1\xD8\xA9"},
        {"\xE5\xB1\xB1\xE7\x94\xB0\xE8\x8A\xB1\xE5\xAD\x90", "\xE4\xBD\x90\xE8\x97\xA4"},
        {"\xF0\x9F\x98\x8D\xF0\x9F\x98\x8D", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"},
        {"Wolfgang Amadeus Mozartows", "WWWWWWWWWWWWWWWWWWWWWWWWWW"},
        {std::string(26, 'm'),
         "\xE5\xB1\xB1\xE7\x94\xB0\xE8\x8A\xB1\xE5\xAD\x90\xE5\xB1\xB1\xE7"
         "\x94\xB0\xE8\x8A\xB1\xE5\xAD\x90\xE5\xB1\xB1\xE7\x94\xB0"},
    };
    for (const auto& [a, b] : names) {
        auto c = content(MatchTypes::NAME);
        c.leftName = a;
        c.rightName = b;
        const auto drawn = ResultCard::draw(c, assets);
        expectInside(drawn, a + " / " + b);
        // expectInside says nothing about a name that left no ink, so an undrawn name would slip
        // through it. Counting the two name parts that have ink closes that gap.
        int texts = 0;
        for (const auto& p : drawn.parts)
            texts += p.ink.width > 0 && (p.name == "leftName" || p.name == "rightName");
        EXPECT_EQ(texts, 2) << "both names drawn: " << a << " / " << b;
    }
}

TEST_F(ResultCardTest, PicturesOfAnyShapeStayInTheirSlots) {
    // The two shapes are far from each other: 1 to 10 upright and 30 to 1 across. The vectors hold
    // exactly width times height pixels, 40 * 400 = 16000 and 900 * 30 = 27000, since the bare
    // pointer passed on carries no length.
    const auto tall =
        pf::TextureData::fromPixels(40, 400, std::vector<std::uint32_t>(16000, 0xFF3366CCu).data());
    const auto wide =
        pf::TextureData::fromPixels(900, 30, std::vector<std::uint32_t>(27000, 0xFF66CC33u).data());
    auto c = content(MatchTypes::PALM);
    c.leftPicture = std::make_shared<pf::Texture>(tall);
    c.rightPicture = std::make_shared<pf::Texture>(wide);
    const auto drawn = ResultCard::draw(c, assets);
    expectInside(drawn, "palm");
    int pictures = 0;
    // As with the names, a picture left out would pass the box check unnoticed, so the parts are
    // counted.
    for (const auto& p : drawn.parts) pictures += p.name.find("Picture") != std::string::npos;
    EXPECT_EQ(pictures, 2);
    // The long comment, title and caption of the longest percentage wrap and shrink as well.
    c.comment = std::string(300, 'W');
    // Neither the 300 W's nor the 100 x's contain a blank, so breaking lines at blanks is not
    // enough to make them fit. The pictures set above are still in the content.
    c.title = "Your palms match 100% " + std::string(100, 'x');
    expectInside(ResultCard::draw(c, assets), "long texts");
}

TEST_F(ResultCardTest, ThePngIsThePictureDrawn) {
    auto c = content(MatchTypes::NAME);
    c.leftName = "abc";
    c.rightName = "abd";
    const auto drawn = ResultCard::draw(c, assets);
    const auto back = pf::PngCodec::decodePng(ResultCard::encode(drawn.raster));
    ASSERT_TRUE(back);
    // PNG loses nothing, so the pixels must be equal exactly, with no tolerance.
    EXPECT_EQ(back->pixels(), drawn.raster.pixels());
    // The file name is made from the match type and the percentage alone, so the names on the card
    // do not appear in it.
    EXPECT_EQ(ResultCard::fileName(MatchTypes::PHOTO, 100), "cupidore-photo-100.png");
}

}  // namespace
