// Each adapter against a recording stand-in of its network layer: what it asks of the layer,
// what it logs and which events it sends.
#include <gtest/gtest.h>

#include "app/services/ad/ChartboostModel.hpp"
#include "app/services/ad/GoogleAdModel.hpp"
#include "app/services/ad/VungleModel.hpp"
#include "app/services/core/moregame/MoreGameManager.hpp"
#include "app/services/core/moregame/MoreGamePublishers.hpp"
#include "app/services/heyzap/HeyzapAdsModel.hpp"
#include "platform/sdk/ads/AdSdkEvent.hpp"
#include "tests/unit/services/FakeAdapter.hpp"
#include "tests/unit/services/ServicesTestSupport.hpp"

namespace {

using E = AdsModelEvent;
using svc::logCount;
using svc::logIndex;
using Calls = std::vector<std::string>;

// Deriving from the SDK interface lets an adapter take the fake wherever it expects its real
// layer. The derived fakes append one string per call to `calls`, so a test can compare both the
// arguments and the order. Tests clear `calls` to drop what start() recorded, and switch
// `supported` off before start() to see the adapter refuse.
template <class Sdk>
struct Recording : Sdk {
    Calls calls;
    bool supported = true;
    // Plays the network's side by sending a notification through the same dispatcher the adapter
    // listens on. Most notifications need only a type; `detail` carries a reason or location, and
    // the two numbers serve Vungle's viewed event.
    void emit(const std::string& type, const std::string& detail = {}, double watched = 0,
              double length = 0) {
        pf::AdSdkEvent event(type, detail, watched, length);
        // `this->` is required: dispatchEvent comes from a base that depends on the template
        // parameter, so an unqualified name would not be looked up there.
        this->dispatchEvent(event);
    }
};

struct FakeAdMob : Recording<pf::AdMobSdk> {
    bool ready = false, banner = false;
    bool isSupported() const override { return supported; }
    void init(const std::string& id) override { calls.push_back("init " + id); }
    void loadInterstitial(const std::string& id, bool test) override {
        calls.push_back("load " + id + (test ? " test" : ""));
    }
    bool isInterstitialReady() const override { return ready; }
    bool showInterstitial() override {
        calls.push_back("show");
        // Showing uses up the loaded interstitial, so a later show finds nothing until a test sets
        // `ready` again.
        ready = false;
        return true;
    }
    // Turns the alignment into words. An unexpected horizontal value is written as "?", which
    // makes the string comparison in the test fail, and any vertical value other than Top or
    // Center reads as "bottom".
    void showSmartBanner(HAlign h, VAlign v) override {
        banner = true;
        calls.push_back(std::string("banner ") + (h == HAlign::Left ? "left " : "?") +
                        (v == VAlign::Top      ? "top"
                         : v == VAlign::Center ? "center"
                                               : "bottom"));
    }
    bool destroyBanner() override {
        calls.push_back("destroy");
        // Clears the flag and returns its former value: true when a banner was there, false for a
        // second destroy in a row.
        return std::exchange(banner, false);
    }
    bool setBannerVisible(bool v) override {
        calls.push_back(v ? "visible" : "hidden");
        // The requested visibility is only recorded; the result tells whether there is a banner to
        // change, which is what ToggleVisible reacts to.
        return banner;
    }
};

class AdaptersTest : public svc::ServicesTest {
protected:
    // The hub is started on top of the base fixture, so every adapter test begins with it up. The
    // base set-up has to come first.
    void SetUp() override {
        svc::ServicesTest::SetUp();
        startHub();
    }
    // Counts calls that begin with the prefix, because rfind with position 0 can match only at the
    // start. "load" therefore counts "load <id>" with any id, while "moreApps" does not count
    // "cacheMoreApps".
    static std::size_t count(const Calls& calls, const std::string& prefix) {
        return std::count_if(calls.begin(), calls.end(),
                             [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    }
};

// ---- AdMob ----

class GoogleAdModelTest : public AdaptersTest {
protected:
    // Must stay declared before `model`: members are initialised in declaration order and the
    // model is built from this pointer. Sharing it lets the test read and steer the same fake the
    // model calls.
    std::shared_ptr<FakeAdMob> sdk = std::make_shared<FakeAdMob>();
    GoogleAdModel model{sdk};
};

TEST_F(GoogleAdModelTest,
       StartInitialisesWithTheBannerUnitAndLoadsTheFirstInterstitialThreeSecondsLater) {
    model.start();
    EXPECT_TRUE(model.isInitialized());
    EXPECT_EQ(sdk->calls, Calls{"init " + QuentaConfig::ADMOB_ANDROID_BANNER_ID});
    EXPECT_GE(logIndex("AdMob v4.7.0 Initialized!"), 0);
    // 2.9 s and then 0.1 s bracket the three-second delay, so a load that came early would be
    // caught as well as one that never came.
    advance(2.9);
    EXPECT_EQ(count(sdk->calls, "load"), 0u);
    advance(0.1);
    // The whole string is compared, so this also proves the load was not made in test mode, which
    // would have added " test".
    EXPECT_EQ(sdk->calls.back(), "load " + QuentaConfig::ADMOB_ANDROID_INTERSTITIAL_ID);
}

TEST_F(GoogleAdModelTest, UnsupportedStaysUninitialised) {
    sdk->supported = false;
    model.start();
    EXPECT_FALSE(model.isInitialized());
    EXPECT_TRUE(sdk->calls.empty());
    EXPECT_GE(logIndex("AdMob is not supported on this platform."), 0);
}

TEST_F(GoogleAdModelTest, AnArrivingAdvertCancelsTheScheduledLoad) {
    model.start();
    advance(1);
    sdk->emit(pf::AdMobSdk::RECEIVED_AD);
    // Brings the clock to 6 s, well past the 3 s at which the scheduled load would have run.
    advance(5);
    EXPECT_EQ(count(sdk->calls, "load"), 0u);
}

TEST_F(GoogleAdModelTest, InterstitialShowsWhenReadyElseLoadsAndSaysNothingComes) {
    model.start();
    svc::AdEventRecorder recorder;
    // Nothing is ready, so the model asks for a load and sends REQUEST_DONE in the same call;
    // otherwise the caller would wait for an advert that is not there.
    model.showInterstitial("levelCompleted", false);
    EXPECT_EQ(count(sdk->calls, "show"), 0u);
    EXPECT_EQ(count(sdk->calls, "load"), 1u) << "a load starts at once";
    EXPECT_EQ(recorder.events, Calls{E::REQUEST_DONE});
    // Passes the time of the load that start() scheduled. The count staying at 1 shows that the
    // immediate load replaced it and did not merely come before it.
    advance(5);
    EXPECT_EQ(count(sdk->calls, "load"), 1u) << "the 3 s load was cancelled by the request";

    sdk->ready = true;
    recorder.events.clear();
    model.showInterstitial("levelCompleted", true);
    EXPECT_EQ(count(sdk->calls, "show"), 1u);
    EXPECT_TRUE(recorder.events.empty()) << "the screen waits for the dismissal";
    // 9.9 s and then 0.1 s bracket the ten-second delay, counted from the show.
    advance(9.9);
    EXPECT_EQ(count(sdk->calls, "load"), 1u);
    advance(0.1);
    EXPECT_EQ(count(sdk->calls, "load"), 2u) << "the next load 10 s after showing";

    // Presenting sends no event; only the dismissal ends the request. The recorder was cleared
    // before the show, so the single REQUEST_DONE below belongs to this advert.
    sdk->emit(pf::AdMobSdk::SCREEN_PRESENTED);
    sdk->emit(pf::AdMobSdk::SCREEN_DISMISSED);
    EXPECT_EQ(recorder.events, Calls{E::REQUEST_DONE});
    EXPECT_LT(logIndex("Screen Presented."), logIndex("Screen Dismissed."));
}

TEST_F(GoogleAdModelTest, BannerIsRequestedOnceUntilDestroyedAtTheRecordsPosition) {
    model.start();
    // The position is read from the location's record when the banner is requested, so changing
    // the record is enough to move the next one.
    QuentaConfig::AdLocationMap["gameStart"].position = "top";
    svc::AdEventRecorder recorder;
    model.showBanner("gameStart", false);
    // The repeated request reaches the layer no second time, yet it still answers with its own
    // REQUEST_DONE.
    model.showBanner("gameStart", false);
    EXPECT_EQ(count(sdk->calls, "banner"), 1u);
    EXPECT_EQ(sdk->calls.back(), "banner left top");
    EXPECT_EQ(recorder.events, (Calls{E::REQUEST_DONE, E::REQUEST_DONE}))
        << "a banner never holds the app";
    model.destroyBanner();
    EXPECT_FALSE(model.bannerActive());
    // "middle" is not a recognised position and falls back to the bottom. Each round destroys its
    // banner, because a second request would be dropped while one is active.
    for (const auto& [position, expected] : std::vector<std::pair<std::string, std::string>>{
             {"center", "banner left center"}, {"middle", "banner left bottom"}}) {
        QuentaConfig::AdLocationMap["gameStart"].position = position;
        model.showBanner("gameStart", false);
        EXPECT_EQ(sdk->calls.back(), expected);
        model.destroyBanner();
    }
    model.destroyBanner();  // nothing to remove: the layer's refusal is ignored
}

TEST_F(GoogleAdModelTest, ToggleWithoutABannerLogsAndShowsOneAtTheBottomWhenMadeVisible) {
    model.start();
    // With no banner the fake's setBannerVisible returns false. Hiding then only logs, while
    // showing logs and also requests a banner.
    model.ToggleVisible(false);
    EXPECT_EQ(logCount("cant change visibility - do you have an ad loaded?"), 1);
    EXPECT_EQ(count(sdk->calls, "banner"), 0u);
    model.ToggleVisible(true);
    EXPECT_EQ(logCount("cant change visibility - do you have an ad loaded?"), 2);
    EXPECT_EQ(sdk->calls.back(), "banner left bottom");
    // The banner made by ToggleVisible does not count as active in the model, although the layer
    // has one; bannerActive follows showBanner and destroyBanner.
    EXPECT_FALSE(model.bannerActive());
    // The fake now holds a banner and returns true, so the message count stays at 2.
    model.ToggleVisible(false);  // now there is a banner
    EXPECT_EQ(logCount("cant change visibility - do you have an ad loaded?"), 2);
}

TEST_F(GoogleAdModelTest, NotificationsAreLogged) {
    model.start();
    sdk->emit(pf::AdMobSdk::FAILED_TO_RECEIVE_AD, "No fill");
    sdk->emit(pf::AdMobSdk::LEAVE_APPLICATION);
    EXPECT_GE(logIndex("ERROR receiving ad, reason: 'No fill'"), 0);
    EXPECT_GE(logIndex("Leave Application."), 0);
}

// ---- Heyzap ----

struct FakeHeyzap : Recording<pf::HeyzapSdk> {
    std::map<Kind, bool> available;
    bool isSupported() const override { return supported; }
    void start(const std::string& id, int flags) override {
        calls.push_back("start " + id + " " + std::to_string(flags));
    }
    // Kinds are recorded by their number: 0 is Interstitial, 1 is Video and 2 is Incentivized.
    void fetch(Kind k) override { calls.push_back("fetch " + std::to_string(static_cast<int>(k))); }
    // The count check keeps at() from throwing for a kind no test has set; such a kind is simply
    // not available. operator[] cannot be used here because it may insert and the method is const.
    bool isAvailable(Kind k) const override { return available.count(k) && available.at(k); }
    void show(Kind k) override { calls.push_back("show " + std::to_string(static_cast<int>(k))); }
    void showTestSuite() override { calls.push_back("suite"); }
    // This overload hides the inherited emit, hence the qualified call. eventType joins kind and
    // notice into the one event name the SDK dispatches.
    void emit(Kind k, Notice n) { Recording::emit(eventType(k, n)); }
};

class HeyzapAdsModelTest : public AdaptersTest {
protected:
    std::shared_ptr<FakeHeyzap> sdk = std::make_shared<FakeHeyzap>();
    HeyzapAdsModel model{sdk};
};

TEST_F(HeyzapAdsModelTest, StartLogsSupportStartsAndFetchesEachKindInOrder) {
    // Support is only logged here. Unlike the AdMob and Vungle adapters, this one still starts the
    // network and fetches.
    sdk->supported = false;
    model.start();
    EXPECT_GE(logIndex("HEYZAP SUPPORTED: false"), 0);
    EXPECT_TRUE(model.isInitialized()) << "initialised after start in any case";
    EXPECT_EQ(sdk->calls, (Calls{"start " + QuentaConfig::HEYZAP_PUBLISHER_ID + " 0", "fetch 0",
                                 "fetch 1", "fetch 2"}));
}

TEST_F(HeyzapAdsModelTest, ShowsWhatIsAvailableAndAlwaysFetchesTheNext) {
    model.start();
    sdk->calls.clear();
    // Only Video is at hand, so showVideo gives "show 1" and then "fetch 1", while the other two
    // requests give just their fetch. Those two send the REQUEST_DONE events; the displayed video
    // sends none until it ends.
    sdk->available[pf::HeyzapSdk::Kind::Video] = true;
    svc::AdEventRecorder recorder;
    model.showVideo("getMoreCoin", false);
    model.showInterstitial("levelCompleted", false);
    model.showIncentiveVideo();
    EXPECT_EQ(sdk->calls, (Calls{"show 1", "fetch 1", "fetch 0", "fetch 2"}));
    EXPECT_EQ(recorder.events, (Calls{E::REQUEST_DONE, E::REQUEST_DONE}))
        << "nothing at hand: go on at once";
}

// One row of the table: the notice sent in, and the complete log and event list expected out. An
// empty list means that nothing may appear, not that it goes unchecked.
struct HeyzapNoticeCase {
    pf::HeyzapSdk::Kind kind;
    pf::HeyzapSdk::Notice notice;
    Calls logs;
    Calls events;
};

// GoogleTest finds this by argument-dependent lookup and prints the event name in failure
// messages; without it a row would appear as raw bytes.
void PrintTo(const HeyzapNoticeCase& c, std::ostream* os) {
    *os << pf::HeyzapSdk::eventType(c.kind, c.notice);
}

class HeyzapNotices : public HeyzapAdsModelTest,
                      public ::testing::WithParamInterface<HeyzapNoticeCase> {};

TEST_P(HeyzapNotices, BecomeLogLinesAndEventsInOrder) {
    model.start();
    // Removes the lines written by start(), since the log is compared as a whole.
    pf::Log::clear();
    svc::AdEventRecorder recorder;
    sdk->emit(GetParam().kind, GetParam().notice);
    EXPECT_EQ(pf::Log::lines(), GetParam().logs);
    EXPECT_EQ(recorder.events, GetParam().events);
}

using K = pf::HeyzapSdk::Kind;
using N = pf::HeyzapSdk::Notice;
// Hide and ShowFailed end a request, so REQUEST_DONE comes last in their rows; Show and
// IncentiveCompleted leave it open. Hiding a video also counts as completing it, which gives two
// log lines and three events. The Incentivized rows expect events but no log lines.
INSTANTIATE_TEST_SUITE_P(
    Table, HeyzapNotices,
    ::testing::Values(
        HeyzapNoticeCase{
            K::Interstitial, N::Show, {"##Heyzap## Interstitial Did Show"}, {E::INTERSTIAL_SHOW}},
        HeyzapNoticeCase{K::Interstitial,
                         N::Hide,
                         {"##Heyzap## Interstitial Did Hide"},
                         {E::INTERSTIAL_HIDE, E::REQUEST_DONE}},
        HeyzapNoticeCase{K::Interstitial,
                         N::ShowFailed,
                         {"##Heyzap## Interstitial Did Fail"},
                         {E::INTERSTIAL_FAIL, E::REQUEST_DONE}},
        HeyzapNoticeCase{K::Interstitial,
                         N::IncentiveCompleted,
                         {"##Heyzap## Interstitial Did Complete"},
                         {E::INTERSTIAL_COMPLETE}},
        HeyzapNoticeCase{K::Video, N::Show, {"##Heyzap## Video Did Show"}, {E::VIDEO_DID_SHOW}},
        HeyzapNoticeCase{K::Video,
                         N::Hide,
                         {"##Heyzap## Video Did Hide", "##Heyzap## Video Did Complete"},
                         {E::VIDEO_DID_HIDE, E::VIDEO_COMPLETE, E::REQUEST_DONE}},
        HeyzapNoticeCase{K::Video,
                         N::ShowFailed,
                         {"##Heyzap## Video Did Fail"},
                         {E::VIDEO_DID_FAIL, E::REQUEST_DONE}},
        HeyzapNoticeCase{K::Incentivized, N::Show, {}, {E::INCENTIVE_VIDEO_DID_SHOW}},
        HeyzapNoticeCase{
            K::Incentivized, N::Hide, {}, {E::INCENTIVE_VIDEO_DID_HIDE, E::REQUEST_DONE}},
        HeyzapNoticeCase{K::Incentivized, N::IncentiveCompleted, {}, {E::INCENTIVE_VIDEO_COMPLETE}},
        // Not subscribed: a failed fetch, clicks, audio, an incomplete incentive.
        HeyzapNoticeCase{K::Interstitial, N::FetchFailed, {}, {}},
        HeyzapNoticeCase{K::Video, N::Click, {}, {}},
        HeyzapNoticeCase{K::Video, N::AudioStarted, {}, {}},
        HeyzapNoticeCase{K::Incentivized, N::IncentiveIncomplete, {}, {}},
        HeyzapNoticeCase{K::Incentivized, N::Available, {}, {}}));

TEST_F(HeyzapAdsModelTest, StaticQueriesAskTheLastStartedNetwork) {
    model.start();
    // Video is left unset, so the two queries must give different answers. That shows each asks
    // for its own kind, and that the static functions reach the fake of the model started above.
    sdk->available[pf::HeyzapSdk::Kind::Incentivized] = true;
    EXPECT_FALSE(HeyzapAdsModel::isVideoAdAvailable());
    EXPECT_TRUE(HeyzapAdsModel::isIncentivizedVideoAdAvailable());
    EXPECT_GE(logIndex("HEYZAP INCENTIVE VIDEO AD ? : true"), 0);
    HeyzapAdsModel::ShowTestSuite();
    EXPECT_EQ(sdk->calls.back(), "suite");
}

// ---- Vungle ----

struct FakeVungle : Recording<pf::VungleSdk> {
    bool available = false;
    bool isSupported() const override { return supported; }
    void init(const std::vector<std::string>& keys) override {
        // at(0) throws on an empty key list, so an adapter that passed no key would fail the test
        // at once.
        calls.push_back("init " + keys.at(0));
    }
    // A made-up number that can be recognised in the adapter's log line, where it follows "s:".
    std::string version() const override { return "9.9"; }
    void setSoundEnabled(bool on) override { calls.push_back(on ? "sound on" : "sound off"); }
    bool isAdAvailable() const override { return available; }
    void displayAd(bool close, Orientation o) override {
        calls.push_back(std::string("display ") + (close ? "true " : "false ") +
                        (o == Orientation::MatchDevice ? "device" : "video"));
    }
    void displayIncentivizedAd(bool close, Orientation o, const std::string& tag) override {
        calls.push_back(std::string("incentivized ") + (close ? "true " : "false ") +
                        (o == Orientation::MatchDevice ? "device " : "video ") + tag);
    }
};

class VungleModelTest : public AdaptersTest {
protected:
    // The callbacks are static and outlive the test, while the tests install lambdas that capture
    // locals by reference. Replacing them with empty ones keeps a later notification from calling
    // into a finished test.
    void TearDown() override {
        VungleModel::rewardFunction = [] {};
        VungleModel::dismissedFunction = [] {};
        AdaptersTest::TearDown();
    }
    std::shared_ptr<FakeVungle> sdk = std::make_shared<FakeVungle>();
    VungleModel model{sdk};
};

TEST_F(VungleModelTest, StartCreatesTheNetworkWithSoundOff) {
    model.start();
    EXPECT_TRUE(model.isInitialized());
    EXPECT_EQ(sdk->calls, (Calls{"init " + QuentaConfig::VUNGLE_ANDROID_KEY, "sound off"}));
    EXPECT_LT(logIndex("initializing Vungle..."), logIndex("Vungle Initialized: v.2.3.1/s:9.9"));
}

TEST_F(VungleModelTest, UnsupportedLogsAndDoesNothing) {
    sdk->supported = false;
    svc::AdEventRecorder recorder;
    model.start();
    model.showBanner("x", false);
    model.showInterstitial("x", false);
    VungleModel::setSoundEnabled(true);
    EXPECT_FALSE(VungleModel::isAdAvailable());
    EXPECT_FALSE(model.isInitialized());
    EXPECT_TRUE(sdk->calls.empty());
    EXPECT_EQ(logCount("Vungle is not supported on this platform (not android or ios!)"), 4);
    EXPECT_GE(logIndex("VUNGLE SUPPORTED : false"), 0);
    // showBanner and showInterstitial each answer REQUEST_DONE even without a supported platform,
    // so neither leaves its caller waiting.
    EXPECT_EQ(recorder.events, (Calls{E::REQUEST_DONE, E::REQUEST_DONE}));
}

TEST_F(VungleModelTest, DisplaysOnlyWhatIsAvailable) {
    model.start();
    sdk->calls.clear();
    svc::AdEventRecorder recorder;
    model.showInterstitial("skipGame", false);
    EXPECT_GE(logIndex("No Ad available!"), 0);
    EXPECT_EQ(recorder.events, Calls{E::REQUEST_DONE});
    sdk->available = true;
    model.showInterstitial("skipGame", false);
    model.showVideo("getMoreCoin", false);
    // showInterstitial uses the plain display with the device's orientation, while showVideo goes
    // through the incentivized call, which takes the video's orientation and a tag.
    EXPECT_EQ(sdk->calls, (Calls{"display true device", "incentivized true video iyzmqrm35"}));
    EXPECT_LT(logIndex("Displaying interstitial ad..."),
              logIndex("Waiting for interstitial ad..."));
    EXPECT_LT(logIndex("Display incentivized ad..."), logIndex("Waiting for incentivized ad..."));
    EXPECT_EQ(recorder.events, Calls{E::REQUEST_DONE}) << "the displayed ones wait for their end";
}

// The limit is strict: 8/10 and 4/5 are exactly 0.8 and earn nothing, while 8.5/10 gives 0.85 and
// does. A length of 0 must be handled apart, because 3/0 in floating point is infinity and would
// pass the comparison.
TEST_F(VungleModelTest, RewardsOnlyAboveEightTenthsWatched) {
    model.start();
    struct Case {
        double watched, length;
        bool rewarded;
        const char* line;
    };
    // The first row checks the full wording of the line; the others check only the figures,
    // including that whole numbers print without decimals and 8.5 keeps its fraction.
    for (const Case& c :
         {Case{8, 10, false, "Event: AdViewed: Time: (8/10)"}, Case{9, 10, true, "(9/10)"},
          Case{4, 5, false, "(4/5)"}, Case{10, 10, true, "(10/10)"},
          Case{8.5, 10, true, "(8.5/10)"}, Case{3, 0, false, "(3/0)"}}) {
        int rewards = 0;
        // Set anew in each round so that it counts into that round's own `rewards`, which must end
        // at exactly 0 or 1.
        VungleModel::rewardFunction = [&] { ++rewards; };
        sdk->emit(pf::VungleSdk::AD_VIEWED, {}, c.watched, c.length);
        EXPECT_EQ(rewards, c.rewarded ? 1 : 0) << c.watched << "/" << c.length;
        EXPECT_GE(logIndex(c.line), 0) << c.line;
    }
}

TEST_F(VungleModelTest, FinishCallsTheDismissedCallbackThenLogsAndLetsTheScreenGoOn) {
    model.start();
    std::vector<std::string> order;
    VungleModel::dismissedFunction = [&] {
        // Stores the log position of the finish line at the moment of the callback. The expected
        // -1 means the line was not there yet, which proves that the callback runs before the
        // logging.
        order.push_back("dismissed " + std::to_string(logIndex("Event: AdFinished: ")));
    };
    svc::WaitingScreen screen;
    sdk->emit(pf::VungleSdk::AD_STARTED);
    // The start notice must not release the screen; only the finish does, through REQUEST_DONE.
    EXPECT_FALSE(screen.wentOn());
    sdk->emit(pf::VungleSdk::AD_FINISHED);
    EXPECT_EQ(order, Calls{"dismissed -1"});
    EXPECT_GE(logIndex("Event: AdStarted"), 0);
    EXPECT_GE(logIndex("Event: AdFinished: "), 0);
    EXPECT_EQ(screen.wentOnAt, E::REQUEST_DONE);
}

// ---- Chartboost and more games ----

struct FakeChartboost : Recording<pf::ChartboostSdk> {
    // Filled by the tests alone: cacheInterstitial records the call but adds nothing here, so a
    // location stays uncached until a test inserts it.
    std::set<std::string> cached;
    bool moreApps = false;
    bool isSupported() const override { return supported; }
    void init(const std::string& id, const std::string& sig) override {
        calls.push_back("init " + id + "|" + sig);
    }
    void showInterstitial(const std::string& l) override { calls.push_back("show " + l); }
    bool hasCachedInterstitial(const std::string& l) const override { return cached.count(l) > 0; }
    void cacheInterstitial(const std::string& l) override { calls.push_back("cache " + l); }
    bool hasCachedMoreApps() const override { return moreApps; }
    void showMoreApps() override { calls.push_back("moreApps"); }
    void cacheMoreApps() override { calls.push_back("cacheMoreApps"); }
};

class ChartboostModelTest : public AdaptersTest {
protected:
    std::shared_ptr<FakeChartboost> sdk = std::make_shared<FakeChartboost>();
    // Held by shared_ptr, unlike the other models, because registerModel is given this pointer.
    std::shared_ptr<ChartboostModel> model = std::make_shared<ChartboostModel>(sdk);
};

TEST_F(ChartboostModelTest, DoesNothingBeforeStartAndStartsOnce) {
    svc::AdEventRecorder recorder;
    // Of the four calls only this one sends an event: an advert request has to be answered even
    // before start, whereas caching and the more-games calls just return.
    model->showInterstitial("skipGame", false);
    model->cacheAd("skipGame");
    model->ShowMoreApp();
    model->CachMoreApp();
    EXPECT_TRUE(sdk->calls.empty());
    EXPECT_EQ(recorder.events, Calls{E::REQUEST_DONE});
    model->start();
    model->start();
    EXPECT_EQ(sdk->calls, Calls{"init |"}) << "the Android pair, empty by default";
    EXPECT_TRUE(model->isInitialized());
}

TEST_F(ChartboostModelTest, InterstitialsUseTheAppsLocationNames) {
    model->start();
    sdk->calls.clear();
    // An already cached location is not cached again, so of the two cacheAd calls only skipGame
    // reaches the layer. Showing does not depend on the cache: skipGame is shown although it is
    // missing from this set. showVideo uses the same interstitial call.
    sdk->cached.insert("getMoreCoin");
    model->cacheAd("skipGame");
    model->cacheAd("getMoreCoin");
    model->showInterstitial("skipGame", false);
    model->showVideo("getMoreCoin", false);
    EXPECT_EQ(sdk->calls, (Calls{"cache skipGame", "show skipGame", "show getMoreCoin"}));

    svc::AdEventRecorder recorder;
    // Two requests are open, skipGame and getMoreCoin. The dismissal closes the first and the
    // failure the second, while the shown notice closes none. The levelStart failure is logged but
    // sends nothing, as no show was asked for there.
    sdk->emit(pf::ChartboostSdk::INTERSTITIAL_SHOWN, "skipGame");
    sdk->emit(pf::ChartboostSdk::INTERSTITIAL_DISMISSED, "skipGame");
    sdk->emit(pf::ChartboostSdk::INTERSTITIAL_FAILED, "getMoreCoin");
    sdk->emit(pf::ChartboostSdk::INTERSTITIAL_FAILED, "levelStart");  // a pre-cache, no request
    EXPECT_EQ(recorder.events, (Calls{E::REQUEST_DONE, E::REQUEST_DONE}));
    EXPECT_GE(logIndex("Chartboost:  onInterstitialShowed:  skipGame"), 0);
    EXPECT_GE(logIndex("Chartboost:  onInterstitialDismissed:  skipGame"), 0);
    EXPECT_GE(logIndex("Chartboost:  onInterstitialFailed:  levelStart"), 0);
}

TEST_F(ChartboostModelTest, MoreAppsAskedBeforeCachedShowsOnceWhenCached) {
    model->start();
    sdk->calls.clear();
    // With nothing cached the model asks for caching and remembers the wish in `clicked`. The
    // first cached notice shows the screen and clears the flag, so the second one is only logged.
    model->ShowMoreApp();
    EXPECT_EQ(sdk->calls, Calls{"cacheMoreApps"});
    EXPECT_TRUE(model->clicked);
    sdk->emit(pf::ChartboostSdk::MORE_APPS_CACHED, "Default");
    sdk->emit(pf::ChartboostSdk::MORE_APPS_CACHED, "Default");
    EXPECT_EQ(count(sdk->calls, "moreApps"), 1u);
    EXPECT_FALSE(model->clicked);
    EXPECT_EQ(logCount("Chartboost:  Moreapp screen cached:  Default"), 2);

    // Now that the layer reports a cached screen, CachMoreApp has nothing to do and ShowMoreApp
    // shows at once, leaving a single call.
    sdk->moreApps = true;
    sdk->calls.clear();
    model->CachMoreApp();
    model->ShowMoreApp();
    EXPECT_EQ(sdk->calls, Calls{"moreApps"});
}

TEST_F(ChartboostModelTest, MoreGameManagerServesRegisteredModelsOnceTheHubIsUp) {
    auto& manager = APIManager::instance().moreGameManager();
    manager.registerModel(MoreGamePublishers::CHARTBOOST, model);
    EXPECT_TRUE(model->isInitialized()) << "registering starts the model";
    sdk->calls.clear();
    // A name with no registered model is ignored and does not fall back to the one that is
    // registered.
    manager.ShowMoreApp("other");
    EXPECT_TRUE(sdk->calls.empty());
    manager.ShowMoreApp(MoreGamePublishers::CHARTBOOST);
    EXPECT_EQ(sdk->calls, Calls{"cacheMoreApps"});
    // Takes the hub down. The "cacheMoreApps" expected below is still the one from the earlier
    // ShowMoreApp; had CachMoreApp reached the model, there would be a second.
    APIManager::resetForTests();
    manager.registerModel(MoreGamePublishers::CHARTBOOST, model);
    manager.CachMoreApp(MoreGamePublishers::CHARTBOOST);
    EXPECT_EQ(sdk->calls, Calls{"cacheMoreApps"}) << "nothing while the hub is down";
}

}  // namespace
