// The parsing cases of the JSON test suite (tests/data/json-test-suite) through the
// configuration parser: every document it must accept calls back true, except a null one,
// which is no configuration; every text it must refuse is "not JSON" and calls back false.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "app/services/core/ConfigDataParser.hpp"
#include "tests/unit/services/ServicesTestSupport.hpp"

namespace {

class JsonTestSuite : public svc::ServicesTest {};

TEST_F(JsonTestSuite, AcceptedDocumentsSucceedAndRefusedTextsAreNotJson) {
    std::ifstream in(JSON_TEST_SUITE_CASES, std::ios::binary);
    ASSERT_TRUE(in) << JSON_TEST_SUITE_CASES;
    std::stringstream table;
    table << in.rdbuf();
    const auto cases = nlohmann::json::parse(table.str());
    // A null document is valid JSON but no configuration: refused as one.
    const std::set<std::string> nullDocuments = {"y_structure_lonely_null.json"};
    int accepted = 0, refused = 0;
    for (const auto& c : cases) {
        const std::string name = c.at("name"), input = c.at("input");
        const bool valid = name.rfind("y_", 0) == 0;
        pf::Log::clear();
        std::optional<bool> outcome;
        ConfigDataParser parser;
        parser.setCallback([&](bool ok) { outcome = ok; });
        parser.completeHandler(input);
        ASSERT_TRUE(outcome.has_value()) << name;
        const bool notJson = svc::logIndex("ConfigDataParserCompleteHandlerError:1-1") >= 0;
        if (valid && !nullDocuments.count(name)) {
            EXPECT_TRUE(*outcome && !notJson) << name << " is JSON and must be accepted";
            ++accepted;
        } else if (valid) {
            EXPECT_FALSE(*outcome) << name;
            EXPECT_GE(svc::logIndex("ConfigDataParserCompleteHandlerError:2"), 0) << name;
        } else {
            EXPECT_TRUE(!*outcome && notJson) << name << " is not JSON and must be refused";
            ++refused;
        }
    }
    EXPECT_EQ(accepted, 94);
    EXPECT_EQ(refused, 188);
}

}  // namespace
