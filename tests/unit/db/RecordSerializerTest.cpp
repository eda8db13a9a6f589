// The stored-record format: every kind of value comes back as written, and bytes that are cut
// short, of another version, of an unknown type, padded, lying about their counts or nested
// without end give no record and a log line.
#include <gtest/gtest.h>

#include <string>

#include "app/services/core/db/CustomClassRegisterer.hpp"
#include "platform/device/Log.hpp"
#include "platform/sdk/serializer/RecordSerializer.hpp"
#include "platform/sdk/serializer/RecordTypes.hpp"

namespace {

// A record holding one value of every kind, a nested record among them.
class Everything : public pf::Record {
public:
    pf::RecordValue::Map values;
    std::string typeName() const override { return "Everything"; }
    pf::RecordValue::Map fields() const override { return values; }
    void setFields(const pf::RecordValue::Map& f) override { values = f; }
};

std::shared_ptr<Everything> sample() {
    auto inner = std::make_shared<Everything>();
    inner->values = {{"name", "inner"}};
    auto r = std::make_shared<Everything>();
    r->values = {
        {"null", pf::RecordValue()},
        {"yes", true},
        {"no", false},
        {"number", -1234.5},
        {"text", "Zoë ♥ 💕"},
        {"empty text", ""},
        {"point", pf::RecordPoint{3.25, -7}},
        {"vector", pf::RecordValue::List{1, "two", pf::RecordValue::List{}}},
        {"map", pf::RecordValue::Map{{"b", 2}, {"a", 1}}},
        {"record", std::shared_ptr<const pf::Record>(inner)},
    };
    return r;
}

class RecordSerializerTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::Log::setEcho(false);
        pf::Log::setCapture(true);
        pf::Log::clear();
        pf::RecordTypes::registerType<Everything>("Everything");
        CustomClassRegisterer::registerAll();
    }
};

TEST_F(RecordSerializerTest, EveryKindOfValueReadsBackAsWritten) {
    const auto written = sample();
    const std::string bytes = pf::RecordSerializer::write(*written);
    EXPECT_EQ(bytes.substr(0, 5), std::string("QREC\x01", 5));
    const auto back = pf::RecordSerializer::read(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->typeName(), "Everything");
    EXPECT_TRUE(back->sameAs(*written));
    // The same record always gives the same bytes.
    EXPECT_EQ(pf::RecordSerializer::write(*back), bytes);
}

TEST_F(RecordSerializerTest, BytesCutAnywhereGiveNoRecord) {
    const std::string bytes = pf::RecordSerializer::write(*sample());
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        pf::Log::clear();
        ASSERT_EQ(pf::RecordSerializer::read(bytes.substr(0, n)), nullptr) << n;
        ASSERT_TRUE(pf::Log::contains("cannot read a stored record")) << n;
    }
}

TEST_F(RecordSerializerTest, BadBytesGiveNoRecordAndSayWhy) {
    const std::string good = pf::RecordSerializer::write(*sample());
    std::string version = good;
    version[4] = 7;
    std::string unknown = good;
    unknown.replace(5 + 1 + 4, 10, "Nothing!!!");
    // A vector claiming four thousand million entries.
    const std::string header("QREC\x01\x08\x0A\0\0\0Everything\x01\0\0\0\x01\0\0\0x", 29);
    const std::string lying = header + std::string("\x06\xFF\xFF\xFF\xFF", 5);
    // Vectors nested far deeper than anything real.
    std::string deep = header;
    for (int i = 0; i < 10000; ++i) deep += std::string("\x06\x01\0\0\0", 5);
    deep += '\0';
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"other version", version, "format version 7"},
        {"unknown type", unknown, "unknown type"},
        {"bytes after the record", good + "x", "left over"},
        {"not ours", "SQLite format 3", "not a stored record"},
        {"a lying count", lying, "runs past the end"},
        {"endless nesting", deep, "nest too deep"},
        {"unknown kind", header + "\x09", "unknown value kind"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pf::Log::clear();
        EXPECT_EQ(pf::RecordSerializer::read(c.bytes), nullptr);
        EXPECT_TRUE(pf::Log::contains(c.why));
    }
}

TEST_F(RecordSerializerTest, TheGameStateTypeIsRegistered) {
    EXPECT_TRUE(pf::RecordTypes::isRegistered("GameStateDataVO"));
}

}  // namespace
