// The analytics manager's fan-out and its guard, and the two adapters' use of their layers.
#include <gtest/gtest.h>

#include "app/services/analytics/GameAnalyticModel.hpp"
#include "app/services/analytics/GoogleAnalyticsModel.hpp"
#include "platform/sdk/analytics/GameAnalyticsSdk.hpp"
#include "tests/unit/analytics/AnalyticsTestSupport.hpp"

namespace {

// Turns each call into one line of text, so that a single vector comparison checks which calls
// came, with what arguments and in what order.
struct RecordingAdapter : IAnalyticsModel {
    std::vector<std::string> calls;
    void logEvent(const AnalyticLogDataVO& d) override {
        // The event {"share", "facebook", "name", 87} becomes "event share/facebook/name/87".
        calls.push_back("event " + d.category + "/" + d.action + "/" + d.label + "/" +
                        std::to_string(d.value));
    }
    void logScreen(const std::string& name) override { calls.push_back("screen " + name); }
    void logError(const std::string& text) override { calls.push_back("error " + text); }
    void start() override { calls.push_back("start"); }
};

using Calls = std::vector<std::string>;

class AnalyticsManagerTest : public analytics_test::AnalyticsTest {};

TEST_F(AnalyticsManagerTest, CallsBeforeTheHubIsInitialisedAreDroppedThenReachEveryAdapter) {
    auto& manager = AnalyticsManager::instance();
    // With no adapter, nothing happens at all.
    manager.logScreen("ScreenList_MainMenu");

    auto first = std::make_shared<RecordingAdapter>();
    auto second = std::make_shared<RecordingAdapter>();
    manager.registerModel("first", first);
    manager.registerModel("second", second);
    EXPECT_EQ(first->calls, Calls{"start"}) << "registering starts the adapter";

    // The hub has not been started yet, but both adapters are registered: what holds these calls
    // back is the hub's state, not a lack of listeners.
    manager.logScreen("ScreenList_MainMenu");
    manager.logEvent({"c", "a", "l", 3});
    manager.logError("e");
    EXPECT_EQ(first->calls, Calls{"start"}) << "dropped, not kept for later";

    startHub("");
    manager.logScreen("ScreenList_Name");
    manager.logEvent({"share", "facebook", "name", 87});
    manager.logError("boom");
    // Nothing stands between "start" and the first new screen, so exact equality also shows that
    // the earlier calls were not delivered late.
    const Calls after = {"start", "screen ScreenList_Name", "event share/facebook/name/87",
                         "error boom"};
    EXPECT_EQ(first->calls, after);
    EXPECT_EQ(second->calls, after);

    // A new adapter under a taken name replaces the old one, which hears no more.
    auto replacement = std::make_shared<RecordingAdapter>();
    // The local pointer keeps the replaced adapter alive, so its list can still be read after the
    // manager has moved on to the new one.
    manager.registerModel("first", replacement);
    manager.logScreen("ScreenList_Palm");
    EXPECT_EQ(first->calls, after);
    EXPECT_EQ(replacement->calls, (Calls{"start", "screen ScreenList_Palm"}));
    EXPECT_EQ(manager.model("first"), replacement);
}

TEST_F(AnalyticsManagerTest, WithoutTheLayerTheGoogleAdapterRecordsNothing) {
    // Set before the hub starts, because the start sequence is what registers the Google adapter.
    pf::GoogleAnalyticsSdk::instance().setSupported(false);
    CollectorServer collector;
    startHub(collector.url());
    AnalyticsManager::instance().logScreen("ScreenList_Name");
    AnalyticsManager::instance().logEvent({"c", "a", "l", 1});
    // This call goes straight to an adapter, past the manager and its guard, so here only the
    // unsupported layer can keep the hit back.
    GoogleAnalyticsModel().logSocialNetwork("facebook", "share");
    // Thirty frames advance the timers by half a second, which gives a wrongly queued hit a chance
    // to leave before its absence is checked.
    frames(30);
    EXPECT_FALSE(pf::GoogleAnalyticsSdk::instance().hasTracker());
    EXPECT_FALSE(pf::Log::contains("SCREEN NAME : "));
    EXPECT_EQ(collector.requestCount(), 0u);
}

TEST_F(AnalyticsManagerTest, GameAnalyticsAdapterRecordsWhatItIsAsked) {
    auto& sdk = pf::GameAnalyticsSdk::instance();
    // The fixture's own reset does not name this layer, so the test clears it here and again at
    // its end.
    sdk.reset();
    startHub("");
    EXPECT_FALSE(AnalyticsManager::instance().model(AnalyticsList::GAME_ANALYTICS))
        << "not registered in this app";
    EXPECT_FALSE(sdk.initialised());

    AnalyticsManager::instance().registerModel(AnalyticsList::GAME_ANALYTICS,
                                               std::make_shared<GameAnalyticModel>());
    AnalyticsManager::instance().logEvent({"category", "levelWon", "area51", 7});
    AnalyticsManager::instance().logScreen("ScreenList_Name");
    AnalyticsManager::instance().logError("it broke");

    // Three records from registration and three log calls: starting the adapter gives "init",
    // while the screen view leaves no record. The assertion must stop the test on a wrong count,
    // as the lines below index the list.
    ASSERT_EQ(sdk.calls().size(), 3u);
    const auto& init = sdk.calls()[0];
    EXPECT_EQ(init.kind, "init");
    EXPECT_EQ(init.setup.secretKey, QuentaConfig::GAME_ANALYTICS_SECRET_KEY_ANDROID);
    EXPECT_EQ(init.setup.gameKey, QuentaConfig::GAME_ANALYTICS_GAME_KEY_ANDROID);
    EXPECT_EQ(init.setup.gameVersion, "1.0.0");
    EXPECT_FALSE(init.setup.sessionId);
    EXPECT_FALSE(init.setup.userId);
    EXPECT_TRUE(init.setup.useVendorId);
    EXPECT_EQ(sdk.calls()[1].kind, "design");
    // The event's action arrives as the event id and its label as the area.
    EXPECT_EQ(sdk.calls()[1].eventId, "levelWon");
    EXPECT_EQ(sdk.calls()[1].value, 7);
    EXPECT_EQ(sdk.calls()[1].area, "area51");
    EXPECT_EQ(sdk.calls()[2].kind, "error");
    EXPECT_EQ(sdk.calls()[2].message, "it broke");
    EXPECT_EQ(sdk.calls()[2].severity, "high");
    sdk.reset();
}

}  // namespace
