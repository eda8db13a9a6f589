#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "app/modules/language/controller/BootstrapLanguage.hpp"
#include "app/modules/language/model/Eng.hpp"
#include "app/modules/language/model/LanguageManager.hpp"
#include "app/modules/language/model/LanguageModel.hpp"
#include "platform/device/Log.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/mvc/Context.hpp"

namespace {

struct Entry {
    const char* field;
    std::string BaseLanguage::*member;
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
};

void expectEnglish(const BaseLanguage& table) {
    for (const Entry& e : ENGLISH) EXPECT_EQ(table.*e.member, e.text) << e.field;
}

}  // namespace

TEST(BaseLanguageTest, HasTwentyNineEmptyTexts) {
    ASSERT_EQ(std::size(ENGLISH), 29u);
    const BaseLanguage empty;
    for (const Entry& e : ENGLISH) EXPECT_EQ(empty.*e.member, "") << e.field;
}

TEST(EngTest, EveryTextExact) {
    expectEnglish(Eng());
}

// Runs in a freshly started copy of the test program, so no earlier test has set a language.
TEST(LanguageManagerDeathTest, DataBeforeAnySetLangThrows) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            try {
                (void)LanguageManager::data();
            } catch (const std::logic_error& e) {
                std::fprintf(stderr, "[%s]", e.what());
                std::_Exit(0);
            }
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(0),
        "\\[Language Instance is null\\. First assing a language!!\\]");
}

class LanguageCodeTest : public ::testing::TestWithParam<std::string> {};

TEST_P(LanguageCodeTest, EveryCodeGivesEnglish) {
    LanguageManager::setLang(GetParam());
    EXPECT_EQ(LanguageManager::lang(), GetParam());
    expectEnglish(LanguageManager::data());
}

INSTANTIATE_TEST_SUITE_P(Codes, LanguageCodeTest,
                         ::testing::Values(LanguageManager::US, LanguageManager::TR, "de", ""));

TEST(LanguageModelTest, CreatingItSelectsUs) {
    LanguageManager::setLang(LanguageManager::TR);
    LanguageModel model;
    EXPECT_EQ(LanguageManager::lang(), "us");
    expectEnglish(LanguageManager::data());
}

TEST(BootstrapLanguageTest, CreatesTheModelAtOnceAndLogs) {
    LanguageManager::setLang(LanguageManager::TR);
    pf::Log::setCapture(true);
    pf::Log::clear();
    auto view = std::make_shared<pf::Sprite>();
    pf::Context context(view);
    context.commandMap().mapEvent<BootstrapLanguage>("boot", true);
    pf::Event boot("boot");
    context.dispatch(boot);

    EXPECT_TRUE(context.injector().hasMapping<LanguageModel>());
    EXPECT_EQ(LanguageManager::lang(), "us");
    EXPECT_TRUE(pf::Log::contains("LANGUAGE MODEL BOOTSTRAP"));
    pf::Log::setCapture(false);
}
