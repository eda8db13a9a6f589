// The real app headless against a loopback collector: every screen change made after the
// service hub has started reaches the collector as one screen view with its screen's name
// (the first change, to the main menu at start, comes before and is not recorded); `settle`
// waits for them; what could not go before the app ended goes with the next run; and hits go
// out while the app is in the background.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/GameContext.hpp"
#include "app/modules/screenmanager/controller/event/ScreenChangeEvent.hpp"
#include "app/modules/screenmanager/model/ScreenList.hpp"
#include "app/services/core/APIManager.hpp"
#include "app/services/core/analytics/AnalyticsList.hpp"
#include "app/services/core/analytics/AnalyticsManager.hpp"
#include "platform/mvc/Context.hpp"
#include "platform/sdk/analytics/GoogleAnalyticsSdk.hpp"
#include "tests/support/AppHarness.hpp"
#include "tests/support/TempDir.hpp"
#include "tests/unit/analytics/CollectorServer.hpp"

namespace {

using Names = std::vector<std::string>;

// Menu -> Name -> Menu -> Palm -> Menu: four screen views, through the buttons.
const char* kFourChanges =
    "settle\n"
    "tap nameBtn\nwait 1.2\ntap backBtnTf\nwait 1.2\n"
    "tap palmBtn\nwait 1.2\ntap backBtnTf\nwait 1.2\n";
const Names kFourViews = {ScreenList::NAME, ScreenList::MAIN_MENU, ScreenList::PALM,
                          ScreenList::MAIN_MENU};

class ScreenViews : public ::testing::Test {
protected:
    void SetUp() override { APIManager::resetForTests(); }
    void TearDown() override {
        app.reset();
        APIManager::resetForTests();
    }
    // A new run of the app, as a new process would start: a fresh hub, the same data folder.
    void run(CollectorServer& collector) {
        app.reset();
        APIManager::resetForTests();
        AppHarnessOptions options;
        options.dataDir = data.string();
        options.collectorUrl = collector.url();
        app = std::make_unique<AppHarness>(options);
    }
    bool queueKept() const {
        return std::filesystem::exists(data / pf::GoogleAnalyticsSdk::QUEUE_FILE);
    }

    test_support::TempDir data{"cupidore-screenviews-"};
    std::unique_ptr<AppHarness> app;
};

TEST_F(ScreenViews, EachChangeAfterTheHubStartedIsOneHitAndSettleWaitsForAllOfThem) {
    CollectorServer collector;
    collector.setDelay(300);  // far away: the script's waits are over long before it answers
    run(collector);
    ASSERT_EQ(app->script(std::string(kFourChanges) + "tap cameraBtn\nwait 1.2\nsettle\n"), 0);
    ASSERT_TRUE(AnalyticsManager::instance().model(AnalyticsList::GOOGLE_ANALYTICS));
    // Checked before the app ends: `settle` alone must have let every hit through.
    Names expected = kFourViews;
    expected.push_back(ScreenList::PHOTO);
    EXPECT_EQ(collector.values("cd", "screenview"), expected)
        << "the change at start is not recorded; the others all arrive";
}

TEST_F(ScreenViews, HitsTheCollectorDidNotTakeBeforeTheEndGoWithTheNextRun) {
    CollectorServer collector(CollectorServer::freePort(), false);  // down for the first run
    run(collector);
    ASSERT_EQ(app->script(kFourChanges), 0);
    app.reset();  // the end of the run: its one try at the exit fails too
    EXPECT_TRUE(queueKept());
    EXPECT_TRUE(collector.values("cd").empty());

    collector.start();
    run(collector);
    ASSERT_EQ(app->script("settle\nwait 0.5\nsettle\n"), 0);
    EXPECT_EQ(collector.values("cd", "screenview"), kFourViews);
    EXPECT_TRUE(pf::Log::contains("Analytics: 4 hit(s) kept from an earlier run"));
    // Sent once: the next run after that has nothing more to send.
    app.reset();
    run(collector);
    ASSERT_EQ(app->script("settle\nwait 3\nsettle\n"), 0);
    EXPECT_EQ(collector.values("cd").size(), kFourViews.size());
}

TEST_F(ScreenViews, AtTheEndWaitingHitsGetOneTryAndWhatIsStillOutIsKept) {
    CollectorServer collector;
    collector.setStatus(503);
    run(collector);
    // A retry pause of exactly two seconds, without jitter, which the script relies on.
    pf::HitSenderOptions options;
    options.retryJitter = 0;
    pf::GoogleAnalyticsSdk::instance().setSenderOptions(options);
    // The collector fails the first hit: the others wait for a retry two seconds on.
    ASSERT_EQ(app->script("settle\ntap nameBtn\nwait 1.2\nsettle\ntap backBtnTf\nwait 0.2\n"), 0);
    ASSERT_EQ(pf::GoogleAnalyticsSdk::instance().sender()->options().retryJitter, 0.0);
    ASSERT_TRUE(pf::GoogleAnalyticsSdk::instance().sender()->retryPending());
    collector.setStatus(200);
    app.reset();
    EXPECT_EQ(collector.values("cd", "screenview"),
              (Names{ScreenList::NAME, ScreenList::NAME, ScreenList::MAIN_MENU}))
        << "refused once, then both at the end without waiting for the retry pause";

    // A collector that never answers: the try is given up and the hit kept for the next run.
    collector.setHang(true);
    run(collector);
    ASSERT_EQ(app->script("settle\ntap cameraBtn\nwait 1.2\n"), 0);
    app.reset();
    collector.setHang(false);
    run(collector);
    ASSERT_EQ(app->script("settle\nwait 0.5\nsettle\n"), 0);
    const Names got = collector.values("cd");
    EXPECT_EQ(std::count(got.begin(), got.end(), ScreenList::PHOTO), 2)
        << "the request that hung, then the same hit again from the next run";
}

TEST_F(ScreenViews, HitsGoOutWhileTheAppIsInTheBackground) {
    CollectorServer collector(CollectorServer::freePort(), false);
    run(collector);
    // The failed hit's retry pause exactly two seconds, without jitter: longer than the rest of
    // the first script whenever the failure comes back (its moment on the app's clock depends
    // on how soon the worker thread runs). With jitter the pause could be as short as one
    // second, fall due in the script's last frame, and leave a retry under way instead.
    pf::HitSenderOptions options;
    options.retryJitter = 0;
    pf::GoogleAnalyticsSdk::instance().setSenderOptions(options);
    ASSERT_EQ(app->script("settle\ntap nameBtn\nwait 1.2\nsettle\nlifecycle deactivate\n"), 0);
    ASSERT_EQ(pf::GoogleAnalyticsSdk::instance().sender()->options().retryJitter, 0.0);
    ASSERT_TRUE(pf::GoogleAnalyticsSdk::instance().sender()->retryPending());
    ASSERT_FALSE(app->engine().isStarted());
    collector.start();
    // The retry falls due on the device's clock, the display engine stopped.
    ASSERT_EQ(app->script("wait 5\nsettle\n"), 0);
    EXPECT_FALSE(app->engine().isStarted());
    EXPECT_EQ(collector.values("cd", "screenview"), Names{ScreenList::NAME});
}

// What an earlier run (or damage) left in the queue's file: the well-formed hits go, the rest
// is skipped with one log line, and the file is written again as a clean journal.
struct KeptFile {
    const char* what;
    std::string text;
    Names sent;           // the screen names that reach the collector, in order
    std::size_t skipped;  // lines said to be corrupt
};

std::string keptHit(const std::string& name, std::size_t padTo = 0) {
    std::string payload = "v=1&t=screenview&cd=" + name;
    if (payload.size() < padTo) payload += "&cd1=" + std::string(padTo - payload.size() - 5, 'x');
    return payload;
}

TEST_F(ScreenViews, KeptHitsAreReadWithoutTrustingTheFile) {
    const std::string now = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::system_clock::now().time_since_epoch())
                                               .count());
    const std::string mark = "cupidore-hits 2\n";
    const KeptFile cases[] = {
        {"the earlier format, one queue time of 19 digits (past the signed range)",
         "9999999999999999999 " + keptHit("Overflow") + "\n" + now + " " + keptHit("A") + "\n" +
             now + " " + keptHit("B") + "\n",
         {"A", "B"},
         1},
        {"the earlier format at the size limit: 8176 bytes go, 8177 do not",
         now + " " + keptHit("Edge", 8176) + "\n" + now + " " + keptHit("Over", 8177) + "\n" + now +
             " " + keptHit("C"),
         {"Edge", "C"},
         1},
        {"a journal with settled hits, a lost answer and an append cut short",
         mark + "+ 1 " + now + " " + keptHit("Gone") + "\n+ 2 " + now + " " + keptHit("D") +
             "\n+ 3 " + now + " " + keptHit("E") + "\n- 1\n~ 3\n+ 4 " + now + " " + keptHit("Torn"),
         {"D", "E"},
         1},
        {"a journal with numbers out of range, a repeated sequence number and a bad payload",
         mark + "+ 5 " + now + " " + keptHit("F") + "\n+ 5 " + now + " " + keptHit("Again") +
             "\n+ 99999999999999999999 " + now + " " + keptHit("Huge") + "\n+ 6 " + now +
             " v=1&cd=two words\n- 18446744073709551616\n+ 1000000000000001 " + now + " " +
             keptHit("PastTheBound") + "\n+ 7 " + now + " " + keptHit("G") + "\n",
         {"F", "G"},
         5},
    };
    for (const KeptFile& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(data.path());
        std::filesystem::create_directories(data.path());
        std::ofstream(data / pf::GoogleAnalyticsSdk::QUEUE_FILE, std::ios::binary) << c.text;
        CollectorServer collector;
        run(collector);
        ASSERT_EQ(app->script("settle\nwait 0.5\nsettle\n"), 0);
        EXPECT_EQ(collector.values("cd", "screenview"), c.sent);
        EXPECT_TRUE(pf::Log::contains("Analytics: " + std::to_string(c.skipped) +
                                      " line(s) of the kept hits were corrupt and are skipped"));
        app.reset();
        std::ifstream in(data / pf::GoogleAnalyticsSdk::QUEUE_FILE, std::ios::binary);
        std::string first;
        std::getline(in, first);
        EXPECT_EQ(first, "cupidore-hits 2") << "written again in the journal's form";
    }
}

}  // namespace
