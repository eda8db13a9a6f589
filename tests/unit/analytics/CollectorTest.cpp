// Hits of the Google Analytics adapter against a real HTTP collector on loopback: their form,
// the hub's guard, a collector that is down, slow or refusing, and the protocol's limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <thread>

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
    static int logged(const std::string& text) {
        const auto& lines = pf::Log::lines();
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(),
                          [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
    // An encoded event hit of exactly `bytes`, its label starting with `tag`.
    static std::string hitOfSize(std::size_t bytes, const std::string& tag) {
        std::string payload = "v=1&t=event&ec=size&el=" + tag;
        payload.append(bytes - payload.size(), 'x');
        return payload;
    }

    // Hits made one after another while the collector takes every request but its answers
    // never come back: none may be lost, and copies must stay rare.
    void makeHitsWhileAnswersAreLost(CollectorServer& collector) {
        startHub(collector.url());
        Names made;
        for (int i = 0; i < 36; ++i) {
            made.push_back("ScreenList_" + std::to_string(i));
            AnalyticsManager::instance().logScreen(made.back());
            frames(6);
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        // Every hit out once, and the collector done reading what it was sent.
        ASSERT_TRUE(runUntil([&] {
            return sender().inFlight() == 0 && sender().waiting() == sender().heldBack() &&
                   collector.values("cd").size() >= made.size();
        }));
        frames(120);
        const Names received = collector.values("cd");
        for (const std::string& name : made) {
            EXPECT_NE(std::find(received.begin(), received.end(), name), received.end())
                << name << " lost";
        }
        EXPECT_LE(static_cast<double>(received.size()) / static_cast<double>(made.size()), 1.1)
            << received.size() << " received for " << made.size() << " made";
    }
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
    EXPECT_EQ(logged("Analytics: queue full, dropped"), 1) << "once for the whole episode";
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
    EXPECT_TRUE(pf::Log::contains("Analytics: 2 more hit(s) dropped while the queue was full"));

    // A new episode is said again.
    collector.stop();
    for (int i = 0; i < 8; ++i) AnalyticsManager::instance().logScreen("ScreenList_Again");
    EXPECT_EQ(logged("Analytics: queue full, dropped"), 2);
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

TEST_F(CollectorTest, ACollectorThatCutsItsAnswersGetsEachHitOnceAndTheRestWhenItAnswersAgain) {
    quickRetries();
    CollectorServer collector;
    collector.setBreakAnswers(true);
    makeHitsWhileAnswersAreLost(collector);
    EXPECT_TRUE(pf::Log::contains("Analytics: the collector's answer was lost"));
    ASSERT_GT(sender().heldBack(), 0u);

    // Once it answers in full, what waited goes once more, and then nothing goes again.
    collector.setBreakAnswers(false);
    AnalyticsManager::instance().logScreen("ScreenList_Last");
    ASSERT_TRUE(runUntil([&] { return idle(); }));
    frames(120);
    const Names received = collector.values("cd");
    for (const std::string& name : received) {
        EXPECT_LE(std::count(received.begin(), received.end(), name), 2) << name;
    }
    EXPECT_EQ(std::count(received.begin(), received.end(), "ScreenList_Last"), 1);
}

TEST_F(CollectorTest, ACollectorThatAnswersAfterTheRequestGaveUpGetsEachHitOnce) {
    // Its answers come 1.5 s after each request, which gives up after 0.7 s.
    quickRetries(500, std::chrono::milliseconds(700));
    CollectorServer collector;
    collector.setDelay(1500);
    makeHitsWhileAnswersAreLost(collector);
}

TEST_F(CollectorTest, AHitIsInTheQueuesFileTheMomentItIsMade) {
    CollectorServer collector(CollectorServer::freePort(), false);  // down: the hit waits
    startHub(collector.url());
    AnalyticsManager::instance().logScreen("ScreenList_Name");
    AnalyticsManager::instance().logScreen("ScreenList_Palm");
    // No frame ran since: a kill now must find both in the file.
    std::ifstream in(dataDir / pf::GoogleAnalyticsSdk::QUEUE_FILE, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(kept.find("cd=ScreenList_Name"), std::string::npos);
    EXPECT_NE(kept.find("cd=ScreenList_Palm"), std::string::npos);
}

TEST_F(CollectorTest, AtTheSizeLimitTheQueueTimeCountsAndTwoLargestHitsNeverShareABatch) {
    quickRetries();
    CollectorServer collector(CollectorServer::freePort(), false);
    startHub(collector.url());
    // Payload bytes, without the 16 that the queue time may take within the 8 KiB limit.
    struct Case {
        std::size_t bytes;
        bool sent;
    };
    const Case cases[] = {{8176, true}, {8177, false}, {8192, false}};
    Names sent;
    for (const Case& c : cases) {
        const std::string tag = "size" + std::to_string(c.bytes) + "_";
        sender().send(hitOfSize(c.bytes, tag));
        EXPECT_EQ(pf::Log::contains("Analytics: a hit of " + std::to_string(c.bytes) +
                                    " bytes is over the protocol's limit, dropped"),
                  !c.sent)
            << c.bytes;
        if (c.sent) sent.push_back(tag);
    }
    sender().send(hitOfSize(8176, "second_"));
    sent.push_back("second_");
    ASSERT_TRUE(runUntil([&] { return sender().inFlight() == 0 && sender().retryPending(); }));
    EXPECT_EQ(sender().waiting(), sent.size());

    collector.start();
    ASSERT_TRUE(runUntil([&] { return idle() && collector.hits().size() >= sent.size(); }));
    // 8192 + a line break + 8192 is past the batch's 16 KiB: one request each.
    EXPECT_EQ(collector.requestCount(), 2u);
    Names labels;
    for (const std::string& label : collector.values("el"))
        labels.push_back(label.substr(0, label.find('x')));
    EXPECT_EQ(labels, sent);
    for (const auto& request : collector.requests()) {
        EXPECT_LE(request.body.size(), 16u * 1024);
        std::size_t start = 0;
        while (start < request.body.size()) {
            const std::size_t end = std::min(request.body.find('\n', start), request.body.size());
            EXPECT_LE(end - start, 8u * 1024) << "a line with its queue time";
            start = end + 1;
        }
    }
}

}  // namespace
