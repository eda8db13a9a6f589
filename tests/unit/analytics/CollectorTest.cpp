// Hits of the Google Analytics adapter against a real HTTP collector on loopback: their form,
// the hub's guard, a collector that is down, slow or refusing, and the protocol's limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/device/PageBeacon.hpp"
#include "platform/sdk/analytics/AnalyticsClientId.hpp"
#include "tests/unit/analytics/AnalyticsTestSupport.hpp"

namespace {

using Names = std::vector<std::string>;

std::string param(const pf::MeasurementHit::Params& hit, const std::string& key) {
    for (const auto& [k, v] : hit) {
        if (k == key) return v;
    }
    return "<absent>";
}

class CollectorTest : public analytics_test::AnalyticsTest {
protected:
    // Quick retries, so that a test needs few frames.
    // A hanging request gives up after `timeout`: long enough that a loaded machine still
    // sees it hang.
    void quickRetries(std::size_t queueLimit = 500,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(1500)) {
        pf::HitSenderOptions options;
        options.firstRetryDelay = 0.05;
        options.maxRetryDelay = 0.2;
        options.queueLimit = queueLimit;
        options.requestTimeout = timeout;
        pf::GoogleAnalyticsSdk::instance().setSenderOptions(options);
    }
    bool idle() { return sender().waiting() == 0 && sender().inFlight() == 0; }
};

TEST_F(CollectorTest, ScreenViewsArriveOnlyOnceTheHubIsInitialisedInTheProtocolsForm) {
    CollectorServer collector;
    pf::GoogleAnalyticsSdk::setCollectorUrl(collector.url());
    // An adapter with a tracker already there: only the hub's guard keeps the first screen
    // change of a run, which comes before the configuration has been read, from the collector.
    AnalyticsManager::instance().registerModel(AnalyticsList::GOOGLE_ANALYTICS,
                                               std::make_shared<GoogleAnalyticsModel>());
    AnalyticsManager::instance().logScreen("ScreenList_MainMenu");
    APIManager::instance().init();
    ASSERT_TRUE(runUntil([] { return APIManager::isInitialized(); }));
    for (const char* name : {"ScreenList_Name", "ScreenList_MainMenu", "ScreenList_Photo"}) {
        AnalyticsManager::instance().logScreen(name);
    }
    ASSERT_TRUE(runUntil([&] { return collector.hits().size() >= 3 && idle(); }));
    frames(30);

    EXPECT_EQ(collector.values("cd", "screenview"),
              (Names{"ScreenList_Name", "ScreenList_MainMenu", "ScreenList_Photo"}));
    const auto hits = collector.hits();
    ASSERT_EQ(hits.size(), 3u);
    std::ifstream kept(dataDir / pf::AnalyticsClientId::FILE_NAME);
    std::string keptId;
    kept >> keptId;
    for (const auto& hit : hits) {
        EXPECT_EQ(param(hit, "v"), "1");
        EXPECT_EQ(param(hit, "tid"), QuentaConfig::GOOGLE_ANALYTICS_ID_ANDROID);
        EXPECT_EQ(param(hit, "cid"), keptId);
        EXPECT_EQ(param(hit, "t"), "screenview");
        EXPECT_EQ(param(hit, "an"), "Cupidore");
        EXPECT_EQ(param(hit, "av"), "1.0.0");
        EXPECT_EQ(param(hit, "aid"), QuentaConfig::APP_ID_ANDROID);
        EXPECT_NE(param(hit, "qt"), "<absent>");
    }
    EXPECT_TRUE(pf::AnalyticsClientId::isValid(keptId));
    EXPECT_EQ(collector.requests().front().method, "POST");
    EXPECT_EQ(collector.requests().front().path, "/collect");
    EXPECT_TRUE(pf::Log::contains("SCREEN NAME : ScreenList_Photo"));
    // Once: the change before the hub was initialised was dropped.
    EXPECT_EQ(std::count(pf::Log::lines().begin(), pf::Log::lines().end(),
                         "SCREEN NAME : ScreenList_MainMenu"),
              1);
}

TEST_F(CollectorTest, EventAndSocialHitsCarryTheirFieldsInOrder) {
    CollectorServer collector;
    startHub(collector.url());
    AnalyticsManager::instance().logEvent({"share", "facebook", "name & \"palm\"", 87});
    AnalyticsManager::instance().logEvent({"share", "negative", "", -5});
    GoogleAnalyticsModel().logSocialNetwork("facebook", "share", std::string("ScreenList_Name"),
                                            {{"cd1", "x"}, {"tid", "UA-evil"}});
    GoogleAnalyticsModel().logSocialNetwork("twitter", "tweet");
    ASSERT_TRUE(runUntil([&] { return collector.hits().size() >= 4 && idle(); }));

    const auto hits = collector.hits();
    ASSERT_EQ(hits.size(), 4u);
    std::vector<std::string> keys;
    for (const auto& [k, v] : hits[0]) keys.push_back(k);
    EXPECT_EQ(keys,
              (Names{"v", "tid", "cid", "t", "an", "av", "aid", "ec", "ea", "el", "ev", "qt"}));
    EXPECT_EQ(param(hits[0], "el"), "name & \"palm\"");
    EXPECT_EQ(param(hits[0], "ev"), "87");
    EXPECT_EQ(param(hits[1], "ev"), "<absent>") << "the protocol takes no negative value";
    EXPECT_EQ(param(hits[2], "t"), "social");
    EXPECT_EQ(param(hits[2], "sn"), "facebook");
    EXPECT_EQ(param(hits[2], "sa"), "share");
    EXPECT_EQ(param(hits[2], "st"), "ScreenList_Name");
    EXPECT_EQ(param(hits[2], "cd1"), "x");
    EXPECT_EQ(param(hits[2], "tid"), QuentaConfig::GOOGLE_ANALYTICS_ID_ANDROID)
        << "extras cannot replace core fields";
    EXPECT_EQ(param(hits[3], "st"), pf::GoogleAnalyticsSdk::NO_SOCIAL_TARGET)
        << "a social hit needs a target";
}

TEST_F(CollectorTest, ASocialHitWithoutANetworkOrAnActionIsNotSent) {
    CollectorServer collector;
    startHub(collector.url());
    GoogleAnalyticsModel().logSocialNetwork("", "share", std::string("x"));
    GoogleAnalyticsModel().logSocialNetwork("facebook", "");
    AnalyticsManager::instance().logScreen("ScreenList_Name");  // a marker that does go
    ASSERT_TRUE(runUntil([&] { return collector.hits().size() >= 1 && idle(); }));
    frames(30);
    EXPECT_EQ(collector.values("t"), Names{"screenview"});
    const auto& lines = pf::Log::lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("a social hit needs a network and an action") !=
                                       std::string::npos;
                            }),
              2);
}

TEST_F(CollectorTest, WhileTheCollectorIsDownTheNewestHitsWaitWithinTheBoundAndArriveOnceItIsUp) {
    quickRetries(5);
    CollectorServer collector(CollectorServer::freePort(), false);  // down
    startHub(collector.url());
    Names names;
    for (int i = 0; i < 8; ++i) {
        names.push_back("ScreenList_" + std::to_string(i));
        AnalyticsManager::instance().logScreen(names.back());
        frames(5);
    }
    // The app goes on: frames run while the hits fail and wait.
    ASSERT_TRUE(runUntil([&] { return sender().inFlight() == 0 && sender().retryPending(); }));
    frames(60);
    EXPECT_EQ(sender().waiting() + sender().inFlight(), 5u)
        << "kept, whether waiting or being tried again";
    EXPECT_TRUE(pf::Log::contains("Analytics: queue full, dropped"));
    EXPECT_TRUE(pf::Log::contains("Analytics: collector unreachable"));
    // A hide with no beacon to take them (off the web) settles nothing: they still wait.
    pf::PageBeacon::pageHidden();
    EXPECT_EQ(sender().waiting() + sender().inFlight(), 5u);

    collector.start();
    ASSERT_TRUE(runUntil([&] { return collector.hits().size() >= 5 && idle(); }));
    frames(60);
    EXPECT_EQ(collector.values("cd"), Names(names.end() - 5, names.end()));
    EXPECT_EQ(collector.requests().size(), 1u) << "the waiting hits go as one batch";
    EXPECT_EQ(collector.requests().front().path, "/batch");
}

TEST_F(CollectorTest, ASlowCollectorHoldsNoFrameAndTheBacklogGoesInBatchesWithinTheLimits) {
    quickRetries();
    CollectorServer collector;
    collector.setHang(true);
    startHub(collector.url());
    // Long names: the byte limit of a batch, not only its count, must hold.
    Names names;
    for (int i = 0; i < 45; ++i) {
        names.push_back("ScreenList_" + std::to_string(i) + "_" + std::string(900, 'n'));
        AnalyticsManager::instance().logScreen(names.back());
    }
    ASSERT_TRUE(runUntil([&] { return collector.requestCount() == 1; }));
    // Frames keep running while the request hangs; nothing else is sent meanwhile.
    frames(10);
    EXPECT_EQ(collector.requestCount(), 1u);
    EXPECT_EQ(sender().inFlight(), 1u);
    EXPECT_EQ(sender().waiting(), 44u);

    collector.setHang(false);
    ASSERT_TRUE(runUntil([&] { return idle() && collector.values("cd").size() >= 45; }));
    // The hanging request reached the collector, so its hit waited for a full answer and then
    // went once more; every other hit arrived once, in order.
    Names received = collector.values("cd");
    EXPECT_EQ(std::count(received.begin(), received.end(), names.front()), 2);
    received.erase(std::remove(received.begin(), received.end(), names.front()), received.end());
    EXPECT_EQ(received, Names(names.begin() + 1, names.end()));
    for (const auto& request : collector.requests()) {
        std::size_t lines = 1 + static_cast<std::size_t>(
                                    std::count(request.body.begin(), request.body.end(), '\n'));
        EXPECT_LE(lines, 20u);
        EXPECT_LE(request.body.size(), 16u * 1024);
        EXPECT_EQ(request.path, lines == 1 ? "/collect" : "/batch");
    }
}

TEST_F(CollectorTest, ErrorAnswersAreTriedAgainButRefusalsAreNot) {
    quickRetries();
    CollectorServer collector;
    startHub(collector.url());
    collector.setStatus(503);
    AnalyticsManager::instance().logScreen("ScreenList_Name");
    ASSERT_TRUE(runUntil([&] { return collector.requestCount() >= 2; })) << "tried again";
    collector.setStatus(200);
    ASSERT_TRUE(runUntil([&] { return idle(); }));
    const std::size_t before = collector.requestCount();

    collector.setStatus(400);
    AnalyticsManager::instance().logScreen("ScreenList_Palm");
    ASSERT_TRUE(runUntil([&] { return collector.requestCount() == before + 1 && idle(); }));
    frames(120);
    EXPECT_EQ(collector.requestCount(), before + 1) << "a refused hit is not sent again";
    EXPECT_TRUE(pf::Log::contains("Analytics: the collector refused 1 hit(s) (HTTP status 400)"));
}

}  // namespace
