/*
 * Checks the app's texts at three levels: the tables themselves, the choice of a language code
 * from a requested code and a list of locales, and the model and bootstrap command that put that
 * choice into effect. One list of pointers to members serves both the exact comparison with
 * English and the completeness check over all codes. The current language, the requested code and
 * the log capture are shared by the whole process. So a test sets the state it depends on before
 * it checks anything, and capture is switched off again after use.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/modules/language/controller/BootstrapLanguage.hpp"
#include "app/modules/language/model/Eng.hpp"
#include "app/modules/language/model/LanguageChooser.hpp"
#include "app/modules/language/model/LanguageManager.hpp"
#include "app/modules/language/model/LanguageModel.hpp"
#include "platform/device/Log.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/mvc/Context.hpp"

namespace {

// Pairs a pointer to member with its expected text, so that one loop can check every listed field
// of any table. The name is there only for failure messages.
struct Entry {
    const char* field;
    std::string BaseLanguage::*member;
    // Compared character for character, so odd spellings and double spaces in the English texts
    // are part of what is expected.
    const char* text;
};

// The English table, field by field in declared order.
const Entry ENGLISH[] = {
    {"mainMenuHeader", &BaseLanguage::mainMenuHeader, "Cupidore"},
    {"nameMatch", &BaseLanguage::nameMatch, "Name Match"},
    {"palmMatch", &BaseLanguage::palmMatch, "Palm Match"},
    {"photoMatch", &BaseLanguage::photoMatch, "Photo Match"},
    {"pickTest", &BaseLanguage::pickTest, "Pick your test"},
    {"test", &BaseLanguage::test, "Test"},
    {"back", &BaseLanguage::back, "Back"},
    {"yourPalm", &BaseLanguage::yourPalm, "Your palm"},
    {"theirPalm", &BaseLanguage::theirPalm, "Their palm"},
    {"yourPhoto", &BaseLanguage::yourPhoto, "Your photo"},
    {"theirPhoto", &BaseLanguage::theirPhoto, "Their photo"},
    {"yourName", &BaseLanguage::yourName, "Your name"},
    {"theirName", &BaseLanguage::theirName, "Their name"},
    {"camera", &BaseLanguage::camera, "Camera"},
    {"gallery", &BaseLanguage::gallery, "Gallery"},
    {"select", &BaseLanguage::select, "Select"},
    {"analysing", &BaseLanguage::analysing, "Analysing"},
    {"again", &BaseLanguage::again, "Again"},
    {"moreGame", &BaseLanguage::moreGame, "More Games"},
    {"facebookNotSupported", &BaseLanguage::facebookNotSupported, "Facebook is not supported."},
    {"imageNotSupported", &BaseLanguage::imageNotSupported, "Image is not supported."},
    {"warning", &BaseLanguage::warning, "Warning"},
    {"nameMatchTitle", &BaseLanguage::nameMatchTitle, "Your names match XX%"},
    {"palmMatchTitle", &BaseLanguage::palmMatchTitle, "Your palms match XX%"},
    {"photoMatchTitle", &BaseLanguage::photoMatchTitle, "Your photos match XX%"},
    {"nameMatchInfo", &BaseLanguage::nameMatchInfo,
     "A 12,000 year old linguistic algorithm traces your written destiny to match you to your "
     "love."},
    {"palmMatchInfo", &BaseLanguage::palmMatchInfo,
     "A 6,000 year old plam reading algorithm traces your plam lines to match you to your love."},
    {"photoMatchInfo", &BaseLanguage::photoMatchInfo,
     "A 70  year old photographic algorithm renders your images to match you to your love."},
    {"loadingText", &BaseLanguage::loadingText, "Loading..."},
    {"yourPhotoChosen", &BaseLanguage::yourPhotoChosen, "Your photo, chosen"},
    {"theirPhotoChosen", &BaseLanguage::theirPhotoChosen, "Their photo, chosen"},
    {"share", &BaseLanguage::share, "Share"},
    {"ok", &BaseLanguage::ok, "OK"},
    {"advert", &BaseLanguage::advert, "Advertisement"},
    {"closeAdvert", &BaseLanguage::closeAdvert, "Close advert"},
};

// Uses EXPECT, so one run reports every differing field by name instead of stopping at the first.
void expectEnglish(const BaseLanguage& table) {
    for (const Entry& e : ENGLISH) EXPECT_EQ(table.*e.member, e.text) << e.field;
}

}  // namespace

// The count is that of the rows in ENGLISH, not of the members of BaseLanguage. A new text needs
// its own row and a new number here, or no loop over the list will look at it.
TEST(BaseLanguageTest, HasThirtyFiveEmptyTexts) {
    ASSERT_EQ(std::size(ENGLISH), 35u);
    const BaseLanguage empty;
    for (const Entry& e : ENGLISH) EXPECT_EQ(empty.*e.member, "") << e.field;
}

TEST(EngTest, EveryTextExact) {
    expectEnglish(Eng());
}

// Runs in a freshly started copy of the test program, so no earlier test has set a language.
TEST(LanguageManagerDeathTest, DataBeforeAnySetLangThrows) {
    // The default style forks the running process, and the child would inherit any language
    // already set there. This style starts the program again, so the language is still unset.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            try {
                (void)LanguageManager::data();
            } catch (const std::logic_error& e) {
                // The brackets mark both ends of the message, so the pattern below matches only
                // the whole text and not a longer message that contains it.
                std::fprintf(stderr, "[%s]", e.what());
                // Exit code 0 is reached only through this handler; if nothing is thrown, the
                // statement ends with 1 and the test fails. _Exit runs no destructors or exit
                // handlers in the child.
                std::_Exit(0);
            }
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(0),
        "\\[Language Instance is null\\. First assing a language!!\\]");
}

class LanguageCodeTest : public ::testing::TestWithParam<std::string> {};

// An unknown code is kept as given while the texts fall back: after setLang("xx"), lang() is "xx"
// and data() is English. The empty code behaves the same way. US is among the values too, as the
// code that English belongs to.
TEST_P(LanguageCodeTest, CodesWithoutATableGiveEnglish) {
    LanguageManager::setLang(GetParam());
    EXPECT_EQ(LanguageManager::lang(), GetParam());
    expectEnglish(LanguageManager::data());
}

INSTANTIATE_TEST_SUITE_P(Codes, LanguageCodeTest,
                         ::testing::Values(LanguageManager::US, "en", "xx", "pt_PT", ""));

// Puts each table's pickTest into a set, where equal texts collapse into one. 17 codes must
// therefore leave 17 entries, so two languages may not share the same wording for that field.
TEST(LanguageManagerTest, SeventeenTablesEachItsOwn) {
    const auto codes = LanguageManager::codes();
    ASSERT_EQ(codes.size(), 17u);
    EXPECT_EQ(codes.front(), LanguageManager::US);
    std::set<std::string> pickTests;
    for (const auto& code : codes) {
        EXPECT_TRUE(LanguageManager::hasTable(code)) << code;
        LanguageManager::setLang(code);
        pickTests.insert(LanguageManager::data().pickTest);
    }
    // No table is a copy of another (or of English).
    EXPECT_EQ(pickTests.size(), codes.size());
    // Turkish puts the percent sign before the number, so code that fills in the number can rely
    // on "XX" alone and not on "XX%".
    LanguageManager::setLang(LanguageManager::TR);
    EXPECT_EQ(LanguageManager::data().nameMatchTitle, "İsimleriniz %XX uyumlu");
}

// Every field and comment of every table filled, every title with one "XX" for the number, and
// the English table's typos left in English.
TEST(LanguageManagerTest, EveryTableComplete) {
    const char* bands[] = {"lowest", "low", "lowMid", "mid", "upperMid", "high"};
    for (const auto& code : LanguageManager::codes()) {
        const auto table = LanguageManager::create(code);
        for (const Entry& e : ENGLISH) {
            const std::string& text = (*table).*e.member;
            EXPECT_FALSE(text.empty()) << code << " " << e.field;
            // English is exempt because its photoMatchInfo has a double space ("70  year") that
            // the exact comparison expects.
            if (code != LanguageManager::US) {
                EXPECT_EQ(text.find("  "), std::string::npos) << code << " " << e.field;
            }
        }
        for (std::string BaseLanguage::*title :
             {&BaseLanguage::nameMatchTitle, &BaseLanguage::palmMatchTitle,
              &BaseLanguage::photoMatchTitle}) {
            const std::string& t = (*table).*title;
            const auto first = t.find("XX");
            EXPECT_NE(first, std::string::npos) << code << " " << t;
            // The search resumes just past the first match: in "Your names match XX%" that is
            // found at 17, so this one starts at 19 and must find nothing.
            EXPECT_EQ(t.find("XX", first + 2), std::string::npos) << code << " " << t;
        }
        // Together with the lookups below, the equal size rules out extra or misspelt bands as
        // well as absent ones.
        EXPECT_EQ(table->comments.size(), std::size(bands)) << code;
        for (const char* band : bands) {
            const auto it = table->comments.find(band);
            // Has to be an ASSERT, since the iterator is dereferenced next. A failure here ends
            // the test, leaving the remaining codes unchecked.
            ASSERT_NE(it, table->comments.end()) << code << " " << band;
            ASSERT_EQ(it->second.size(), 3u) << code << " " << band;
            for (const auto& c : it->second) EXPECT_FALSE(c.empty()) << code << " " << band;
        }
        if (code == LanguageManager::US) continue;
        EXPECT_EQ(table->palmMatchInfo.find("plam"), std::string::npos) << code;
    }
}

TEST(BaseLanguageTest, AnEmptyTableIsCaught) {
    // What the completeness check above relies on: a table left unfilled shows as empty.
    const BaseLanguage empty;
    // With no bands at all, the size comparison above would see 0 instead of 6.
    EXPECT_TRUE(empty.comments.empty());
}

// One call of the chooser and its expected outcome. An empty `requested` means that nothing was
// asked for, and `locales` are in order of preference.
struct ChoiceCase {
    const char* label;
    std::string requested;
    std::vector<std::string> locales;
    std::string code;
    bool logsBadLocale;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ChoiceCase. Failures then show the label instead of raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.label;
}

class LanguageChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(LanguageChoiceTest, Chooses) {
    const ChoiceCase& c = GetParam();
    pf::Log::setCapture(true);
    pf::Log::clear();
    EXPECT_EQ(LanguageChooser::choose(c.requested, c.locales).code, c.code);
    // Compares for equality, so a well-formed locale that merely lacks a table must not be logged
    // as malformed.
    EXPECT_EQ(pf::Log::contains("Language: ignored what is not a locale"), c.logsBadLocale);
    pf::Log::setCapture(false);
}

// Plain letters throughout, so it is the length and not a character that disqualifies it.
const std::string ONE_KB(1024, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageChoiceTest,
    ::testing::Values(ChoiceCase{"brazilFirst", "", {"pt_BR", "en"}, "pt", false},
                      ChoiceCase{"portugueseAlone", "", {"pt"}, "pt", false},
                      ChoiceCase{"portugalHasNoTable", "", {"pt_PT", "de_DE"}, "de", false},
                      ChoiceCase{"taiwanHasNoTable", "", {"zh_TW"}, "us", false},
                      ChoiceCase{"traditionalScript", "", {"zh-Hant-HK", "ja"}, "ja", false},
                      ChoiceCase{"simplifiedScript", "", {"zh-Hans-CN"}, "zh", false},
                      ChoiceCase{"chinaRegion", "", {"zh_CN"}, "zh", false},
                      ChoiceCase{"chineseAlone", "", {"zh"}, "zh", false},
                      ChoiceCase{"englishFirstWins", "", {"en_US", "de"}, "us", false},
                      ChoiceCase{"posixForm", "", {"tr_TR.UTF-8@euro"}, "tr", false},
                      ChoiceCase{"browserForm", "", {"ko-KR"}, "ko", false},
                      ChoiceCase{"oldIndonesian", "", {"in_ID"}, "id", false},
                      ChoiceCase{"noTableAtAll", "", {"sv_SE", "fi"}, "us", false},
                      ChoiceCase{"noLocales", "", {}, "us", false},
                      ChoiceCase{"requestedBeatsLocales", "de", {"pt_BR", "en"}, "de", false},
                      ChoiceCase{"requestedWithoutTable", "xx", {"pt_BR"}, "us", false},
                      ChoiceCase{"empty", "", {""}, "us", true},
                      ChoiceCase{"posixC", "", {"C"}, "us", true},
                      ChoiceCase{"oneKilobyte", "", {ONE_KB}, "us", true},
                      ChoiceCase{"garbage", "", {"d\xC3\xA9;rm -rf"}, "us", true},
                      ChoiceCase{"badThenGood", "", {"??", "fr_CA"}, "fr", true},
                      ChoiceCase{"requestedMalformed", "-", {"fr"}, "us", true}));

// Three malformed locales in one call must share a single line, so a long bad list cannot flood
// the log.
TEST(LanguageChoiceTest, BadLocalesMakeOneLogLine) {
    pf::Log::setCapture(true);
    pf::Log::clear();
    LanguageChooser::choose("", {"", ONE_KB, "!"});
    int lines = 0;
    for (const auto& l : pf::Log::lines()) lines += l.find("Language:") != std::string::npos;
    EXPECT_EQ(lines, 1);
    pf::Log::setCapture(false);
}

TEST(LanguageModelTest, CreatingItSelectsTheChosenLanguage) {
    // Clears any request left in the chooser's shared state; the reset at the end does the same
    // for later tests.
    LanguageChooser::reset();
    LanguageChooser::setRequested("ja_JP");
    pf::Log::setCapture(true);
    pf::Log::clear();
    // Constructing the model is the whole action: it runs the choice and sets the manager's
    // language, which the next checks read.
    LanguageModel model;
    EXPECT_EQ(LanguageManager::lang(), "ja");
    EXPECT_EQ(LanguageManager::data().back, "戻る");
    EXPECT_TRUE(pf::Log::contains("Language: ja (requested \"ja_JP\")"));
    pf::Log::setCapture(false);
    LanguageChooser::reset();
    // Goes back to English through a second model, which also shows that a later model replaces
    // the language set by an earlier one.
    LanguageChooser::setRequested(LanguageManager::US);
    LanguageModel english;
    expectEnglish(LanguageManager::data());
    LanguageChooser::reset();
}

TEST(BootstrapLanguageTest, CreatesTheModelAtOnceAndLogs) {
    // Starts from Turkish, so finding "us" afterwards proves that the command changed the
    // language.
    LanguageManager::setLang(LanguageManager::TR);
    pf::Log::setCapture(true);
    pf::Log::clear();
    auto view = std::make_shared<pf::Sprite>();
    pf::Context context(view);
    context.commandMap().mapEvent<BootstrapLanguage>("boot", true);
    pf::Event boot("boot");
    context.dispatch(boot);

    // Checked straight after the dispatch, with no frame run in between, so the model must have
    // been created during the dispatch itself.
    EXPECT_TRUE(context.injector().hasMapping<LanguageModel>());
    // The tests run with the preferred locale en_US.
    EXPECT_EQ(LanguageManager::lang(), "us");
    EXPECT_TRUE(pf::Log::contains("LANGUAGE MODEL BOOTSTRAP"));
    pf::Log::setCapture(false);
}
