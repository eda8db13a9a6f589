// The parts of our Measurement Protocol layer that need no collector: hit encoding and its
// limits, the bounded queue and its batches, the endpoints, and the kept client id.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"
#include "platform/sdk/analytics/AnalyticsClientId.hpp"
#include "platform/sdk/analytics/HitQueue.hpp"
#include "platform/sdk/analytics/HitSender.hpp"
#include "platform/sdk/analytics/MeasurementHit.hpp"
#include "tests/support/TempDir.hpp"
#include "tests/unit/analytics/AnalyticsTestSupport.hpp"

namespace {

using pf::MeasurementHit;

TEST(MeasurementHit, ValuesSurviveEncodingWhateverTheyHold) {
    const std::vector<std::string> values = {
        "ScreenList_Name",
        "a&b=c",
        "quote \" and ' apostrophe",
        "100% + 1",
        "line\nbreak",
        "caf\xC3\xA9 \xE2\x9D\xA4 \xF0\x9F\x98\x80",
        "",
        "?#/\\",
    };
    for (const std::string& value : values) {
        MeasurementHit hit;
        hit.set("v", "1").set("cd", value).set("t", "screenview");
        const std::string payload = hit.payload();
        EXPECT_EQ(payload.find_first_of(" \n\"'#?"), std::string::npos) << payload;
        const auto params = MeasurementHit::parse(payload);
        ASSERT_EQ(params.size(), 3u) << payload;
        EXPECT_EQ(params[1], (std::pair<std::string, std::string>{"cd", value})) << payload;
        EXPECT_EQ(params[0].first, "v");
        EXPECT_EQ(params[2].first, "t");
    }
}

TEST(MeasurementHit, LongValuesAreCutToTheProtocolLimitOnACharacterBoundary) {
    // 1023 two-byte characters and one more: 2048 bytes would split the last one... if it were
    // placed at an odd offset, so start with one ASCII byte.
    std::string name = "x";
    for (int i = 0; i < 1100; ++i) name += "\xC3\xA9";
    MeasurementHit hit;
    hit.set("cd", name).set("ec", std::string(400, 'c')).set("tid", std::string(3000, 't'));
    const std::string& cd = *hit.get("cd");
    EXPECT_LE(cd.size(), 2048u);
    EXPECT_EQ(cd.size(), 2047u) << "the character across the limit goes whole";
    EXPECT_EQ(name.compare(0, cd.size(), cd), 0);
    EXPECT_EQ(hit.get("ec")->size(), 150u);
    EXPECT_EQ(hit.get("tid")->size(), 3000u) << "no limit of its own";
    // Setting a key again keeps its place.
    hit.set("cd", "short");
    EXPECT_EQ(hit.params().front(), (std::pair<std::string, std::string>{"cd", "short"}));
}

pf::QueuedHit hitOf(const std::string& payload) {
    return {payload, pf::HitClock::now()};
}

std::vector<std::string> payloads(const std::vector<pf::QueuedHit>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.payload);
    return out;
}

TEST(HitQueue, PastTheBoundTheOldestGoFirstEvenWhileABatchIsOut) {
    pf::HitQueue queue(4);
    for (const char* p : {"a", "b", "c", "d"}) EXPECT_EQ(queue.push(hitOf(p)), 0u);
    EXPECT_EQ(queue.push(hitOf("e")), 1u);  // "a" goes
    auto batch = queue.takeBatch(2, 1000, 0);
    EXPECT_EQ(payloads(batch), (std::vector<std::string>{"b", "c"}));
    EXPECT_TRUE(queue.takeBatch(2, 1000, 0).empty()) << "one batch out at a time";
    // The batch out still counts: "f" pushes out its oldest, "b".
    EXPECT_EQ(queue.push(hitOf("f")), 1u);
    EXPECT_EQ(queue.waiting() + queue.inFlight(), 4u);
    // It did not get through: back in its place, without what the bound gave up.
    queue.restore();
    EXPECT_EQ(payloads(queue.takeBatch(10, 1000, 0)),
              (std::vector<std::string>{"c", "d", "e", "f"}));
    queue.settle();
    EXPECT_EQ(queue.waiting() + queue.inFlight(), 0u);
}

TEST(HitQueue, BatchesKeepToTheirCountAndByteLimits) {
    pf::HitQueue queue(100);
    for (int i = 0; i < 30; ++i) queue.push(hitOf(std::string(100, 'a' + i % 26)));
    // By count.
    EXPECT_EQ(queue.takeBatch(20, 100000, 0).size(), 20u);
    queue.settle();
    // By bytes: each hit costs 100 + 16, plus a line break between two.
    auto batch = queue.takeBatch(20, 3 * 116 + 2, 16);
    EXPECT_EQ(batch.size(), 3u);
    queue.settle();
    // A single hit larger than the limit still goes alone rather than blocking the queue.
    EXPECT_EQ(queue.takeBatch(20, 10, 0).size(), 1u);
}

TEST(HitSender, EndpointsFollowTheCollectorAddress) {
    struct Case {
        std::string collector, hit, batch;
    };
    for (const Case& c :
         {Case{"http://127.0.0.1:9/collect", "http://127.0.0.1:9/collect",
               "http://127.0.0.1:9/batch"},
          Case{"http://h:9/", "http://h:9/collect", "http://h:9/batch"},
          Case{"https://h/mp/collect/", "https://h/mp/collect", "https://h/mp/batch"},
          Case{"https://h/mp", "https://h/mp/collect", "https://h/mp/batch"}}) {
        EXPECT_EQ(pf::HitSender::hitEndpoint(c.collector), c.hit) << c.collector;
        EXPECT_EQ(pf::HitSender::batchEndpoint(c.collector), c.batch) << c.collector;
    }
}

class ClientIdTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::Log::setEcho(false);
        pf::Log::setCapture(true);
        pf::Log::clear();
        pf::Files::setDataDir(dir.string());
    }
    std::filesystem::path file() const { return dir / pf::AnalyticsClientId::FILE_NAME; }
    test_support::TempDir folder{"cupidore-cid-"};
    const std::filesystem::path dir = folder.path();
};

TEST_F(ClientIdTest, MadeOnceAndKept) {
    const std::string id = pf::AnalyticsClientId::loadOrCreate();
    EXPECT_TRUE(pf::AnalyticsClientId::isValid(id)) << id;
    EXPECT_EQ(pf::AnalyticsClientId::loadOrCreate(), id);
    EXPECT_NE(pf::AnalyticsClientId::generate(), id);
    EXPECT_FALSE(pf::Log::contains("corrupt"));
}

TEST_F(ClientIdTest, CorruptOrUnreadableFilesAreReplacedWithALogLine) {
    for (const std::string& content :
         {std::string("not an id"), std::string("123e4567-e89b-12d3-a456-426614174000"),
          std::string(1 << 16, '\0'), std::string()}) {
        pf::Log::clear();
        std::ofstream(file(), std::ios::binary) << content;
        const std::string id = pf::AnalyticsClientId::loadOrCreate();
        EXPECT_TRUE(pf::AnalyticsClientId::isValid(id));
        EXPECT_TRUE(pf::Log::contains("Analytics: the client id file is corrupt"))
            << content.size();
        EXPECT_EQ(pf::AnalyticsClientId::loadOrCreate(), id) << "the fresh id is kept";
    }
    // A folder in its place cannot be read or replaced: the id serves this run.
    std::filesystem::remove(file());
    std::filesystem::create_directories(file());
    pf::Log::clear();
    EXPECT_TRUE(pf::AnalyticsClientId::isValid(pf::AnalyticsClientId::loadOrCreate()));
    EXPECT_TRUE(pf::Log::contains("Analytics: cannot keep the client id"));
}

}  // namespace
