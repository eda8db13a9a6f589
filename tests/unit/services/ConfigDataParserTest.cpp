/*
 * Feeds configuration texts to ConfigDataParser and compares three results: the value given to the
 * callback, what is left in the static QuentaConfig::AdLocationMap, and the lines captured by
 * pf::Log. Texts go straight into completeHandler, mostly through parse(), so the callback has to
 * come before that call returns. The last two tests go through loadJSON instead and pump the
 * main-thread queue until the read has landed. Map and log outlive a single parse, so cases run in
 * a loop seed the one or clear the other where an earlier round could blur the result.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "app/services/core/ConfigDataParser.hpp"
#include "tests/unit/services/ServicesTestSupport.hpp"

namespace {

using svc::logIndex;

class ConfigDataParserTest : public svc::ServicesTest {
protected:
    // Parses a text as a loaded configuration; returns what the callback was given.
    static std::optional<bool> parse(const std::string& text) {
        // Empty means the callback never came. It equals neither true nor false, so a comparison
        // with either fails then too.
        std::optional<bool> outcome;
        ConfigDataParser parser;
        parser.setCallback([&](bool ok) {
            EXPECT_FALSE(outcome.has_value()) << "called back twice";
            outcome = ok;
        });
        parser.completeHandler(text);
        return outcome;
    }
    static std::string doc(const std::string& records, const std::string& gameId = "cupidoreplus") {
        // The records go in as raw JSON, so the caller supplies the commas between several of
        // them. The default id is the one the parser takes as its own; another id makes an entry
        // it passes over.
        return R"({"games":[{"gameId":")" + gameId + R"(","adLocations":[)" + records + "]}]}";
    }
    // The frequency is pasted in unquoted: the default argument brings its own quotes and gives a
    // JSON string, while a plain 2 would give a number.
    static std::string record(const std::string& location, const std::string& frequency = "\"2\"") {
        return R"({"location":")" + location +
               R"(","publisher":"heyzap","adType":"interstitial","position":"top","frequency":)" +
               frequency + R"(,"requestCounter":"0","timeout":"100"})";
    }
    // Replaces the whole map, leaving "keep" as its one key. Finding "keep" after a parse
    // therefore shows that the parse did not put a new map in place.
    static void seedMap() {
        QuentaConfig::AdLocationMap = {
            {"keep", LocationDataVO{"keep", "admob", "banner", "top", 1, 5, 0}}};
    }
};

TEST_F(ConfigDataParserTest, ShippedFileFillsTheFiveLocationsAndLogsEachRecordInOrder) {
    const auto text = pf::Files::readInstallFile("quentaConfig.json");
    ASSERT_TRUE(text);
    EXPECT_EQ(parse(*text), true);

    const auto& map = QuentaConfig::AdLocationMap;
    ASSERT_EQ(map.size(), 5u);
    const LocationDataVO& levelCompleted = map.at("levelCompleted");
    EXPECT_EQ(levelCompleted.publisher, "heyzap");
    EXPECT_EQ(levelCompleted.adType, "interstitial");
    EXPECT_EQ(levelCompleted.position, "top");
    EXPECT_EQ(levelCompleted.frequency, 2);
    EXPECT_EQ(levelCompleted.requestCounter, 0);
    EXPECT_EQ(levelCompleted.timeout, 100);

    // Values in the order location, position, publisher, adType, frequency, timeout, counter.
    const char* lines[] = {
        "gameStart bottom admob banner 1 100 0", "levelStart top none banner 2 100 0",
        "levelCompleted top heyzap interstitial 2 100 0",
        "skipGame top chartboost interstitial 1 100 0", "getMoreCoin top vungle video 1 100 0"};
    // Starting at -1 also catches a missing first line: logIndex gives -1 when nothing is found,
    // and -1 is not greater than -1. Later rounds need a strictly larger index, which proves the
    // order.
    int previous = -1;
    for (const char* line : lines) {
        const int at = logIndex(line);
        ASSERT_GT(at, previous) << line;
        // Each values line follows the logged record it came from.
        EXPECT_NE(pf::Log::lines()[at - 1].find("\"location\""), std::string::npos);
        previous = at;
    }
}

struct NumberCase {
    const char* field;  // as it stands in the file
    std::int32_t expected;
};

// GoogleTest finds this overload through the namespace of NumberCase; without it a failing case
// would be printed as the raw bytes of the struct.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << "{" << c.field << "}";
}

class NumberConversion : public ConfigDataParserTest,
                         public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberConversion, GivesA32BitIntegerCutTowardZero) {
    // The field brings its own leading comma, so the empty field of one case leaves a valid record
    // with no frequency at all.
    const std::string text =
        std::string(R"({"games":[{"gameId":"cupidoreplus","adLocations":[{"location":"x")") +
        GetParam().field + "}]}]}";
    ASSERT_EQ(parse(text), true) << text;
    EXPECT_EQ(QuentaConfig::AdLocationMap.at("x").frequency, GetParam().expected)
        << GetParam().field;
}

// A string must be a number as a whole: "3 4" and "0x10" give 0, not a leading 3 or 0x10 read as
// 16. Wrapping is modulo 2^32: 4294967298 - 4294967296 = 2, 2147483648 - 4294967296 = INT32_MIN,
// and -2147483649 + 4294967296 = INT32_MAX. 18446744073709551615 is 2^64 - 1, whose low 32 bits
// are all set, hence -1.
INSTANTIATE_TEST_SUITE_P(
    Fields, NumberConversion,
    ::testing::Values(
        NumberCase{R"(,"frequency":"3")", 3}, NumberCase{R"(,"frequency":" 3 ")", 3},
        NumberCase{R"(,"frequency":"2.9")", 2}, NumberCase{R"(,"frequency":"-2.9")", -2},
        NumberCase{R"(,"frequency":2)", 2}, NumberCase{R"(,"frequency":2.9)", 2},
        NumberCase{R"(,"frequency":"+5")", 5}, NumberCase{R"(,"frequency":"1e1")", 10},
        NumberCase{R"(,"frequency":"abc")", 0}, NumberCase{R"(,"frequency":"")", 0},
        NumberCase{"", 0}, NumberCase{R"(,"frequency":"3 4")", 0},
        NumberCase{R"(,"frequency":"0x10")", 0}, NumberCase{R"(,"frequency":null)", 0},
        NumberCase{R"(,"frequency":true)", 0}, NumberCase{R"(,"frequency":["7"])", 0},
        // Outside 32 bits: wrapped like any 32-bit integer; infinite gives 0.
        NumberCase{R"(,"frequency":"4294967298")", 2},
        NumberCase{R"(,"frequency":"2147483648")", INT32_MIN},
        NumberCase{R"(,"frequency":-2147483649)", INT32_MAX},
        NumberCase{R"(,"frequency":18446744073709551615)", -1},
        NumberCase{R"(,"frequency":"1e400")", 0}, NumberCase{R"(,"frequency":1e300)", 0}));

TEST_F(ConfigDataParserTest, TextFieldsAreTakenAsTheyStand) {
    // Blanks and capitals survive, the number 5 becomes the text "5", and the absent fields fall
    // back to an empty text or 0.
    ASSERT_EQ(parse(doc(R"({"location":"x","publisher":" Heyzap ","adType":5})")), true);
    const LocationDataVO& vo = QuentaConfig::AdLocationMap.at("x");
    EXPECT_EQ(vo.publisher, " Heyzap ");
    EXPECT_EQ(vo.adType, "5");
    EXPECT_EQ(vo.position, "");
    EXPECT_EQ(vo.requestCounter, 0);
}

TEST_F(ConfigDataParserTest, OnlyMatchingEntriesReplaceTheMapAndTheLastOneIsInForce) {
    seedMap();
    EXPECT_EQ(parse(doc(record("a"), "othergame")), true);
    EXPECT_EQ(QuentaConfig::AdLocationMap.count("keep"), 1u) << "no match keeps the map";

    // The first entry gives a and b, the second is passed over, and the third replaces the map
    // again, so a and b are gone and only d is left. Inside one entry records add up by name, and
    // the 3 overwrites the 1.
    const std::string two = R"({"games":[{"gameId":"cupidoreplus","adLocations":[)" + record("a") +
                            "," + record("b") + R"(]},{"gameId":"other","adLocations":[)" +
                            record("c") + R"(]},{"gameId":"cupidoreplus","adLocations":[)" +
                            record("d", "\"1\"") + "," + record("d", "\"3\"") + "]}]}";
    EXPECT_EQ(parse(two), true);
    ASSERT_EQ(QuentaConfig::AdLocationMap.size(), 1u);
    EXPECT_EQ(QuentaConfig::AdLocationMap.at("d").frequency, 3)
        << "the later record of a name wins";
}

TEST_F(ConfigDataParserTest, MissingArraysReadAsEmpty) {
    seedMap();
    // These are all valid JSON of the wrong shape. They count as a configuration without a
    // matching entry, which is a success; elements that are not objects are passed over, unlike
    // the null elements tested further down.
    for (const char* text : {"{}", R"({"games":"x"})", R"({"games":[{"gameId":"other"}]})", "[1,2]",
                             "7", R"({"games":[5,"x",[]]})"}) {
        EXPECT_EQ(parse(text), true) << text;
        EXPECT_EQ(QuentaConfig::AdLocationMap.count("keep"), 1u) << text;
    }
    EXPECT_EQ(parse(R"({"games":[{"gameId":"cupidoreplus"}]})"), true);
    EXPECT_TRUE(QuentaConfig::AdLocationMap.empty())
        << "a matching entry without locations empties the map";
}

TEST_F(ConfigDataParserTest, TextThatIsNotJsonFailsAndKeepsTheMap) {
    // One level deeper than the limit, with the brackets balanced, so that depth is the one reason
    // to refuse it.
    const std::string deep = std::string(ConfigDataParser::MAX_NESTING + 1, '[') +
                             std::string(ConfigDataParser::MAX_NESTING + 1, ']');
    // The explicit lengths matter: built from a plain literal, "123\0" would end at the NUL and
    // become the valid document 123.
    for (const std::string& text :
         {std::string(""), std::string("<html>404</html>"), std::string(R"({"games":[)"),
          std::string("{\"games\":[{\"gameId\":\"cupidore\xFF\"}]}"), deep,
          // A NUL byte ends nothing: what follows it is part of the text.
          std::string("123\0", 4), doc(record("a")) + std::string("\0 this is not json {{{", 22),
          doc(record(std::string("a\0b", 3)))}) {
        seedMap();
        pf::Log::clear();
        EXPECT_EQ(parse(text), false) << text;
        EXPECT_GE(logIndex("ConfigDataParserCompleteHandlerError:1-1"), 0);
        EXPECT_EQ(QuentaConfig::AdLocationMap.count("keep"), 1u);
    }
}

TEST_F(ConfigDataParserTest, NullWhereAnEntryOrRecordMustBeFailsAndKeepsWhatWasRead) {
    struct Case {
        std::string text;
        std::size_t locationsLeft;  // in the map afterwards (the seed is one)
    };
    // The map is replaced once a matching entry is reached and then filled record by record. A
    // null before that leaves the seed, a null as the first record leaves an empty map, and a null
    // after "a" leaves "a" alone.
    const Case cases[] = {{"null", 1},
                          {R"({"games":[null]})", 1},
                          {R"({"games":[{"gameId":"other"},null]})", 1},
                          {doc(record("a") + ",null," + record("b")), 1},  // "a" only: the new map
                          {doc("null"), 0}};
    for (const Case& c : cases) {
        seedMap();
        pf::Log::clear();
        EXPECT_EQ(parse(c.text), false) << c.text;
        const int at = logIndex("ConfigDataParserCompleteHandlerError:2");
        ASSERT_GE(at, 0) << c.text;
        ASSERT_GT(pf::Log::lines().size(), static_cast<std::size_t>(at + 1))
            << "the message follows";
        EXPECT_NE(pf::Log::lines()[at + 1].find("null"), std::string::npos);
        EXPECT_EQ(QuentaConfig::AdLocationMap.size(), c.locationsLeft) << c.text;
    }
    // A size of 1 cannot tell the seed from "a", so the text that stops after "a" is parsed once
    // more and the name itself is checked.
    EXPECT_EQ(QuentaConfig::AdLocationMap.count("a"), 0u);
    seedMap();
    parse(doc(record("a") + ",null"));
    EXPECT_EQ(QuentaConfig::AdLocationMap.count("a"), 1u) << "records read before the null stay";
}

TEST_F(ConfigDataParserTest, AFailingCallbackIsCaughtAndLogged) {
    ConfigDataParser parser;
    parser.setCallback([](bool) { throw std::runtime_error("a step failed"); });
    EXPECT_NO_THROW(parser.completeHandler("{}"));
    // The suffix 1-2 sets a throwing callback apart from text that is not JSON, which logs 1-1.
    // The exception's own message is the very next line.
    const int at = logIndex("ConfigDataParserCompleteHandlerError:1-2");
    ASSERT_GE(at, 0);
    EXPECT_EQ(logIndex("a step failed"), at + 1);
}

TEST_F(ConfigDataParserTest, AnAddressThatCannotBeReadCallsBackFalse) {
    for (const char* url :
         {"/etc/passwd", "../quentaConfig.json", "file:///etc/passwd", "ftp://example.com/x",
          "http://", "https:///path", "http://host/a b", "", "noSuchFile.json"}) {
        pf::Log::clear();
        std::optional<bool> outcome;
        ConfigDataParser parser;
        parser.loadJSON(url, [&](bool ok) { outcome = ok; });
        // The answer may arrive through the queue, and the callback writes to a local of this
        // round, so the round waits for it before going on.
        ASSERT_TRUE(svc::pumpUntil([&] { return outcome.has_value(); })) << url;
        EXPECT_EQ(outcome, false) << url;
        EXPECT_GE(logIndex("ConfigDataParser Cannot load : "), 0) << url;
    }
}

TEST_F(ConfigDataParserTest, AParserDestroyedBeforeItsReadLandsIsNeverCalled) {
    bool called = false;
    {
        ConfigDataParser parser;
        parser.loadJSON("quentaConfig.json", [&](bool) { called = true; });
    }
    // Lets the read finish after its parser has gone. Without this the check below would pass
    // merely because nothing had run yet.
    svc::pumpUntilIdle();
    EXPECT_FALSE(called);
    EXPECT_TRUE(QuentaConfig::AdLocationMap.empty());
}

}  // namespace
