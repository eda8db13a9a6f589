/*
 * Pins the exact numbers and texts that Matcher gives for a pair of names or pictures. A name
 * becomes a 32-bit total and a picture a set of sampled pixels; the difference between the two
 * sides is folded to a percentage, which then picks a comment band and fills the share record.
 * Expected values are worked out by hand, so a change in the arithmetic shows up as a different
 * score. The random generator, the current language and QuentaConfig::platform are shared by the
 * whole process, so tests that depend on them set them first, and those that switch the language
 * or platform put it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/MatchTypes.hpp"
#include "app/Matcher.hpp"
#include "app/modules/language/model/LanguageManager.hpp"
#include "app/services/core/PlatformList.hpp"
#include "app/services/core/QuentaConfig.hpp"
#include "platform/device/Random.hpp"
#include "platform/media/Raster.hpp"

namespace {

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

const std::string SMILING_HEART_EYES = "\xF0\x9F\x98\x8D";  // U+1F60D, two UTF-16 units

// The names are optional so that an absent name and an empty one are separate cases; both must
// score 0.
struct NameCase {
    const char* label;
    std::optional<std::string> left;
    std::optional<std::string> right;
    std::int32_t score;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NameCase. Failures then show the label instead of raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.label;
}

class NameScoreTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameScoreTest, Scores) {
    const NameCase& c = GetParam();
    // The views point into the strings held by the test parameter, which outlives the calls below.
    const auto view = [](const std::optional<std::string>& s) {
        return s ? std::optional<std::string_view>(*s) : std::nullopt;
    };
    EXPECT_EQ(Matcher::instance().matchNamesAndGetPercentage(view(c.left), view(c.right)), c.score);
    // Swapping the names never changes the score.
    EXPECT_EQ(Matcher::instance().matchNamesAndGetPercentage(view(c.right), view(c.left)), c.score);
}

// For "abc" and "abd" the totals are 3554 and 3581; the difference of 27 gives 100 - 27 = 73. For
// "a" and "ab" the difference is 784, residue 84, so 16 is raised by 20 to 36. Two empty names
// differ by 0, which would fold to 100, so the expected 0 shows that emptiness is checked before
// the arithmetic. The labels become test names and must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameScoreTest,
    ::testing::Values(NameCase{"differenceOf27", "abc", "abd", 73},
                      NameCase{"sameName", "abc", "abc", 100},
                      NameCase{"raisedBy20", "a", "ab", 36},
                      NameCase{"caseCounts", "Anna", "anna", 68},
                      NameCase{"romeoJuliet", "Romeo", "Juliet", 25},
                      NameCase{"leadingBlankCounts", " Anna", "Anna", 36},
                      NameCase{"latinAccent", "Jos\xC3\xA9", "Jose", 52},
                      NameCase{"nonLatin",
                               "Ay\xC5\x9F"
                               "e",
                               "\xD0\x9C\xD0\xB0\xD1\x80\xD0\xB8\xD1\x8F", 75},
                      NameCase{"surrogatePairsWrap", repeat(SMILING_HEART_EYES, 13), "a", 32},
                      NameCase{"longNameWraps", std::string(200, 'a'), "b", 62},
                      NameCase{"cubesPastTwoToThe32", std::string(2000, 'z'), "z", 82},
                      NameCase{"emptyLeft", "", "abc", 0}, NameCase{"bothEmpty", "", "", 0},
                      NameCase{"absentLeft", std::nullopt, "abc", 0},
                      NameCase{"absentBoth", std::nullopt, std::nullopt, 0}),
    [](const auto& info) { return std::string(info.param.label); });

struct TotalCase {
    std::string name;
    std::uint32_t total;
};

// Each UTF-16 unit is multiplied by the cube of its position, counted from 1, and the sum is kept
// modulo 2^32. So "abc" gives 97 * 1 + 98 * 8 + 99 * 27 = 3554.
TEST(NameTotalTest, UnitsTimesPositionCubedWrapping) {
    // In the last case the literal is split because a hex escape takes in every hex digit after
    // it, and "a" is one. The cut-off sequence counts as one unit, which leaves "a" at position 2
    // with weight 8.
    const TotalCase cases[] = {
        {"abc", 3554},
        {"Anna", 10123},
        {"Juliet", 48327},
        // One astral character is its two surrogates: 0xD83D * 1 + 0xDE0D * 8.
        {SMILING_HEART_EYES, 510117},
        // Exactly 6,918,614,781 before wrapping.
        {repeat(SMILING_HEART_EYES, 13), 2623647485u},
        // Malformed UTF-8 reads as U+FFFD: a stray byte, and a cut-off sequence before "a".
        {"\xFF", 0xFFFD},
        {"\xE2\x82"
         "a",
         0xFFFD + 97 * 8},
    };
    for (const TotalCase& c : cases) EXPECT_EQ(Matcher::nameTotal(c.name), c.total) << c.name;
}

// The score is 100 less the last two digits of the difference, plus 20 when that leaves 20 or
// less. So 79 gives 21, while 80 gives 20 and is raised to 40.
TEST(FoldScoreTest, ResidueTable) {
    const std::pair<std::uint64_t, std::uint32_t> cases[] = {
        {0, 100}, {1, 99},  {27, 73}, {59, 41},   {60, 40},  {79, 21},
        {80, 40}, {84, 36}, {99, 21}, {100, 100}, {784, 36}, {4294967295u, 25},
    };
    for (const auto& [d, score] : cases) EXPECT_EQ(Matcher::foldScore(d), score) << d;
}

// Residues 60 to 79 give 40 down to 21, and the raised residues 80 to 99 give the same scores
// again. That makes 20 scores hit twice and 60 hit once, which accounts for all 100 residues.
TEST(FoldScoreTest, EveryScoreBetween21And100) {
    // 101 slots, because a difference of 0 scores 100 and is used as an index.
    std::vector<int> hits(101, 0);
    for (std::uint64_t d = 0; d < 100; ++d) ++hits[Matcher::foldScore(d)];
    for (int s = 0; s <= 100; ++s) {
        const int expected = s < 21 ? 0 : (s <= 40 ? 2 : 1);
        EXPECT_EQ(hits[s], expected) << s;
    }
}

pf::Raster flat(int w, int h, std::uint32_t argb) {
    return pf::Raster(w, h, argb);
}

std::uint32_t score(const pf::Raster& left, const pf::Raster& right) {
    return Matcher::instance().matchPalmOrFace(&left, &right);
}

TEST(PictureScoreTest, AbsentPictureScoresZero) {
    const pf::Raster p = flat(50, 50, 0xFF336699);
    EXPECT_EQ(Matcher::instance().matchPalmOrFace(nullptr, &p), 0u);
    EXPECT_EQ(Matcher::instance().matchPalmOrFace(&p, nullptr), 0u);
    EXPECT_EQ(Matcher::instance().matchPalmOrFace(nullptr, nullptr), 0u);
}

// With flat pictures all 100 samples differ by the same amount, so the sum is a multiple of 100
// and its residue is 0. The widest gap also shows that the sum is wider than 32 bits: wrapped, it
// would be 4294967196, residue 96, and score 24.
TEST(PictureScoreTest, FlatColoursAlwaysScore100) {
    EXPECT_EQ(score(flat(1200, 800, 0xFF336699), flat(1200, 800, 0xFF336699)), 100u);
    EXPECT_EQ(score(flat(1200, 800, 0xFF000000), flat(640, 480, 0xFFFFFFFF)), 100u);
    // The widest possible gap: 100 x (2^32 - 1).
    EXPECT_EQ(score(flat(1000, 1, 0x00000000), flat(1000, 1, 0xFFFFFFFF)), 100u);
}

// The samples are positions 0, 10, ... 990 of the pixels listed row by row. At a width of 1000
// they all fall in the top row.
TEST(PictureScoreTest, OnlyTheSampledPixelsCount) {
    const pf::Raster right = flat(1000, 20, 0xFF112299);
    pf::Raster left = right;

    // 0x99 - 0x44 = 85, which leaves 15 and is raised to 35.
    left.setPixel(0, 0, 0xFF112244);  // blue 85 lower
    EXPECT_EQ(score(left, right), 35u);
    // The left side is now the larger one, and the score is 100 - 5 = 95: the sign of the
    // difference doesn't matter.
    left.setPixel(0, 0, 0xFF11229E);  // blue 5 higher
    EXPECT_EQ(score(left, right), 95u);

    // Start again from an equal picture, since position 0 is a sample and would still count.
    left = right;
    left.setPixel(5, 0, 0xFF000000);  // list position 5 is no sample
    EXPECT_EQ(score(left, right), 100u);
    left.setPixel(990, 0, 0xFF112298);  // the last sample
    EXPECT_EQ(score(left, right), 99u);
    left = right;
    left.setPixel(0, 1, 0xFF000000);  // second row: past every sample of a wide picture
    EXPECT_EQ(score(left, right), 100u);
}

TEST(PictureScoreTest, AlphaCountsAsTheTopByteUnsigned) {
    pf::Raster left = flat(100, 100, 0);
    const pf::Raster right = flat(100, 100, 0);
    left.setPixel(0, 0, 0xFF000000);  // 4,278,190,080: residue 80, raised to 40
    EXPECT_EQ(score(left, right), 40u);
}

TEST(PictureScoreTest, WidePictureSamplesOnlyTheTopRow) {
    // Wider than 1000: the samples are x = 0, 10, ... 990 of the top row and nothing else.
    const pf::Raster right = flat(1500, 3, 0xFF808080);
    pf::Raster left = right;
    // Column 1000 and the second row both lie outside the samples, so even a large change there
    // must leave 100.
    left.setPixel(1000, 0, 0xFF000000);
    left.setPixel(10, 1, 0xFF000000);
    EXPECT_EQ(score(left, right), 100u);
    left.setPixel(10, 0, 0xFF80807F);
    EXPECT_EQ(score(left, right), 99u);
}

// With a width of 7 the position is row * 7 + column: 1 * 7 + 3 = 10 and 141 * 7 + 3 = 990.
TEST(PictureScoreTest, NarrowPictureSamplesRunOverTheFirstRows) {
    // Width 7: list position 10 is column 3 of row 1, position 990 is column 3 of row 141.
    const pf::Raster right = flat(7, 200, 0xFF808080);
    pf::Raster left = right;
    left.setPixel(3, 1, 0xFF808081);
    EXPECT_EQ(score(left, right), 99u);
    // The change at position 10 is still in place, so the two differences of 1 add up to 2 and the
    // score is 98.
    left.setPixel(3, 141, 0xFF808081);
    EXPECT_EQ(score(left, right), 98u);
    left.setPixel(3, 142, 0xFF000000);  // past position 990
    EXPECT_EQ(score(left, right), 98u);
}

// A short picture is padded with zeros rather than rejected. Against a right side of all ones, the
// 20 missing samples add 20, so the score is 80.
TEST(PictureScoreTest, PositionsPastASmallRegionReadAsZero) {
    // 200 x 4 holds 800 pixels: the 20 samples from position 800 on read 0 on the left.
    EXPECT_EQ(score(flat(200, 4, 1), flat(1000, 1, 1)), 80u);
    // An empty picture reads 0 everywhere; a 1 x 1 picture has only sample 0.
    EXPECT_EQ(score(pf::Raster(), flat(1, 1, 5)), 95u);
    // Two empty pictures are equal at every sample and score 100, unlike null pictures, which
    // score 0.
    EXPECT_EQ(score(pf::Raster(), pf::Raster()), 100u);
}

// These lists repeat the US English comments word for word, so a change to a text in the language
// table has to be made here too.
const std::vector<std::string> LOWEST = {"Love is not easy; forget it!", "Look elsewhere for love.",
                                         "Love is missing in this equation."};
const std::vector<std::string> LOW = {"Someone needs to work harder!",
                                      "Hmm... Lots of work to do...",
                                      "Chances are low find someone else!"};
const std::vector<std::string> LOW_MID = {"It's time to say what you feel!",
                                          "Timing is the secret.", "This could go either way."};
const std::vector<std::string> MID = {"There is hope; improve what you have.",
                                      "Interesting, this could get better with work.",
                                      "With a little effort true love might be in sight."};
const std::vector<std::string> UPPER_MID = {"Not bad! Don't give up!", "Great! Keep going!",
                                            "You are on the right track."};
const std::vector<std::string> HIGH = {"You have something special!",
                                       "Perfect! No need to put it to the test.",
                                       "You have found your true love!"};

// The cases take the lowest and highest percentage of each band, such as 34 and 35 where LOW ends
// and LOW_MID begins. Values above 100 stay in the top band.
TEST(CommentTest, BandBoundaries) {
    pf::Random::instance().seed(7);
    const std::pair<std::uint32_t, const std::vector<std::string>*> cases[] = {
        {0, &LOWEST},   {19, &LOWEST}, {20, &LOW},   {34, &LOW},          {35, &LOW_MID},
        {44, &LOW_MID}, {45, &MID},    {59, &MID},   {60, &UPPER_MID},    {84, &UPPER_MID},
        {85, &HIGH},    {100, &HIGH},  {250, &HIGH}, {UINT32_MAX, &HIGH},
    };
    for (const auto& [percentage, band] : cases) {
        // Draw until all three comments of the band have come up; nothing else may.
        std::set<std::string> seen;
        // The cap stops the loop if a comment can't come up. With a fair pick, missing one of
        // three in 200 draws is practically impossible.
        for (int i = 0; i < 200 && seen.size() < 3; ++i) {
            const std::string text = Matcher::instance().getTextByPercentage(percentage);
            // A text from outside the band ends the test at once, as further draws would only
            // repeat the failure.
            ASSERT_NE(std::find(band->begin(), band->end(), text), band->end())
                << percentage << ": " << text;
            seen.insert(text);
        }
        EXPECT_EQ(seen.size(), 3u) << percentage;
    }
}

// For a fair pick each count has a standard deviation of sqrt(30000 * 1/3 * 2/3), about 81.6, and
// five of those make about 408. The fixed seed keeps the outcome the same from run to run.
TEST(CommentTest, ThreeCommentsEquallyLikely) {
    pf::Random::instance().seed(42);
    std::map<std::string, int> counts;
    const int draws = 30000;
    for (int i = 0; i < draws; ++i) ++counts[Matcher::instance().getTextByPercentage(73)];
    // The map holds only texts that were drawn, so the loop below can't notice one that is
    // missing; this check does.
    ASSERT_EQ(counts.size(), 3u);
    // Within five standard deviations of 10000 for a fair pick.
    for (const auto& [text, n] : counts) EXPECT_NEAR(n, draws / 3, 410) << text;
}

// Starts each test in US English, and saves the platform so that a test may overwrite it without
// affecting later ones.
class ShareRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        LanguageManager::setLang(LanguageManager::US);
        _platform = QuentaConfig::platform;
    }
    void TearDown() override { QuentaConfig::platform = _platform; }

private:
    std::string _platform;
};

TEST_F(ShareRecordTest, NameResult) {
    QuentaConfig::platform = PlatformList::ANDROID;
    const WallPostDataVO data =
        Matcher::instance().createWallPostData(MatchTypes::NAME, 73, "Great! Keep going!");
    EXPECT_EQ(data.title, "Your names match 73%");
    EXPECT_EQ(data.info,
              "A 12,000 year old linguistic algorithm traces your written destiny to match you to "
              "your love.Great! Keep going!");
    EXPECT_EQ(data.result, "");
    EXPECT_EQ(data.caption, "Find your soul mate with Cupidore");
    EXPECT_EQ(data.message, "");
    EXPECT_EQ(data.navigateUrlLink, QuentaConfig::FACEBOOK_CLICK_LINK_ANDROID);
    EXPECT_EQ(data.imageLink, QuentaConfig::FACEBOOK_IMAGE_LINK);
}

// The palm text is read from the language table, while the photo text is spelled out. The empty
// comment shows that nothing else is added after the info text.
TEST_F(ShareRecordTest, TitleAndInfoFollowTheType) {
    const Matcher& m = Matcher::instance();
    const WallPostDataVO palm = m.createWallPostData(MatchTypes::PALM, 100, "!");
    EXPECT_EQ(palm.title, "Your palms match 100%");
    EXPECT_EQ(palm.info, LanguageManager::data().palmMatchInfo + "!");
    const WallPostDataVO photo = m.createWallPostData(MatchTypes::PHOTO, 21, "");
    EXPECT_EQ(photo.title, "Your photos match 21%");
    EXPECT_EQ(photo.info,
              "A 70  year old photographic algorithm renders your images to match you to your "
              "love.");
}

// The link is present but empty here, which is not the same as the absent link of a default
// record.
TEST_F(ShareRecordTest, LinkIsEmptyOnIos) {
    QuentaConfig::platform = PlatformList::IOS;
    const WallPostDataVO data = Matcher::instance().createWallPostData(MatchTypes::PHOTO, 50, "x");
    EXPECT_EQ(data.navigateUrlLink, std::optional<std::string>(""));
    EXPECT_EQ(data.imageLink, QuentaConfig::FACEBOOK_IMAGE_LINK);
}

// The cast drops the result, since only the throw matters; a type derived from std::logic_error
// would pass as well.
TEST_F(ShareRecordTest, UnknownTypeIsAProgrammingError) {
    EXPECT_THROW((void)Matcher::instance().createWallPostData("voice", 50, "x"), std::logic_error);
}

TEST(WallPostDataVOTest, Defaults) {
    const WallPostDataVO data;
    EXPECT_EQ(data.title, "");
    EXPECT_EQ(data.info, "");
    EXPECT_EQ(data.result, "");
    EXPECT_EQ(data.caption, "");
    EXPECT_EQ(data.message, "");
    EXPECT_FALSE(data.navigateUrlLink.has_value());
    EXPECT_FALSE(data.imageLink.has_value());
    // Each argument is a different letter, so the joined string also shows that the arguments land
    // in the fields in this order.
    const WallPostDataVO filled("t", "i", "r", "c", "m");
    EXPECT_EQ(filled.title + filled.info + filled.result + filled.caption + filled.message,
              "tircm");
}

}  // namespace

// The comments follow the language, band for band; the score does not.
TEST(CommentTest, InTheCurrentLanguage) {
    const std::set<std::string> turkishUpperMid = {"Fena değil! Pes etme!", "Harika! Böyle devam!",
                                                   "Doğru yoldasınız."};
    // Taken before the language changes, so that the same pair can be scored again in Turkish and
    // compared.
    const std::int32_t english = Matcher::instance().matchNamesAndGetPercentage("abc", "abd");
    LanguageManager::setLang(LanguageManager::TR);
    EXPECT_EQ(Matcher::instance().matchNamesAndGetPercentage("abc", "abd"), english);
    // No seed is needed, because any of the three Turkish comments is accepted.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(turkishUpperMid.count(Matcher::instance().getTextByPercentage(73)), 1u);
    // A failed EXPECT doesn't end the test, so this line is still reached and later tests get
    // English back.
    LanguageManager::setLang(LanguageManager::US);
    EXPECT_EQ(turkishUpperMid.count(Matcher::instance().getTextByPercentage(73)), 0u);
}

// One post to build in one language. infoStart is only the beginning of the info text; the whole
// text is compared with the language table.
struct ShareCase {
    const char* code;
    std::string type;
    std::uint32_t percentage;
    const char* title;
    const char* infoStart;
};

void PrintTo(const ShareCase& c, std::ostream* os) {
    *os << c.code << " " << c.type << " " << c.percentage;
}

class ShareInLanguageTest : public ::testing::TestWithParam<ShareCase> {};

// The number where the language puts it; the info text then the comment, both in the language.
TEST_P(ShareInLanguageTest, TitleAndInfo) {
    const ShareCase& c = GetParam();
    LanguageManager::setLang(c.code);
    // Drawn after the language is set, so the comment comes from the same table as the title and
    // info.
    const std::string comment = Matcher::instance().getTextByPercentage(c.percentage);
    const WallPostDataVO post =
        Matcher::instance().createWallPostData(c.type, c.percentage, comment);
    EXPECT_EQ(post.title, c.title);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the text begins with infoStart.
    EXPECT_EQ(post.info.rfind(c.infoStart, 0), 0u) << post.info;
    const BaseLanguage& table = LanguageManager::data();
    const std::string& info = c.type == MatchTypes::NAME   ? table.nameMatchInfo
                              : c.type == MatchTypes::PALM ? table.palmMatchInfo
                                                           : table.photoMatchInfo;
    EXPECT_EQ(post.info, info + comment);
    // Tells apart only the two top bands, so a new case needs a percentage of at least 60; a lower
    // one would be checked against the wrong list.
    const auto& band = table.comments.at(c.percentage >= 85 ? "high" : "upperMid");
    EXPECT_NE(std::find(band.begin(), band.end(), comment), band.end()) << comment;
    LanguageManager::setLang(LanguageManager::US);
}

// The cases cover both sides of the 85 boundary and all three match types. Turkish puts the
// percent sign before the number and Japanese after it, so the title can't be built by adding a
// fixed ending.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShareInLanguageTest,
    ::testing::Values(
        ShareCase{"tr", MatchTypes::NAME, 73, "İsimleriniz %73 uyumlu", "12.000 yıllık"},
        ShareCase{"tr", MatchTypes::PALM, 100, "Elleriniz %100 uyumlu", "6.000 yıllık"},
        ShareCase{"ja", MatchTypes::NAME, 73, "ふたりの名前の相性は73%", "1万2000年"},
        ShareCase{"ja", MatchTypes::PHOTO, 88, "ふたりの写真の相性は88%", "70年の歴史"}));
