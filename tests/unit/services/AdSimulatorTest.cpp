// The desktop advert layers under the real adapters: test adverts drawn above the app, touches
// kept from the app while one covers it, the driver's commands, and a waiting result screen
// getting its answer in every case.
#include <gtest/gtest.h>

#include "app/services/ad/ChartboostModel.hpp"
#include "app/services/ad/GoogleAdModel.hpp"
#include "app/services/ad/VungleModel.hpp"
#include "app/services/core/ad/AdManager.hpp"
#include "app/services/heyzap/HeyzapAdsModel.hpp"
#include "platform/automation/Commands.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/sdk/ads/AdSdkEvent.hpp"
#include "tests/unit/services/ServicesTestSupport.hpp"

namespace {

using E = AdsModelEvent;
using pf::AdFill;
using pf::AdKind;

// The simulator is a singleton shared with the adapters, so a fill or length set through sim()
// also governs the adverts the hub's adapters ask for.
class AdSimulatorTest : public svc::ServicesTest {
protected:
    pf::AdSimulator& sim() { return pf::AdSimulator::instance(); }
    pf::Stage& stage() { return *engine->stage(); }
    // A touch that begins and ends at a canvas point.
    void tap(float x, float y) {
        stage().processTouch(pf::TouchPhase::Began, x, y);
        stage().processTouch(pf::TouchPhase::Ended, x, y);
    }
    // The close control covers the point 80 in from the right edge and 80 down, which is (640,
    // 80).
    void tapClose() { tap(720 - 80, 80); }
};

TEST_F(AdSimulatorTest, BannerBandSitsAtItsPlaceAboveTheApp) {
    // The expected tops follow from a band 100 high on a canvas of 1280: 0, (1280 - 100) / 2 = 590
    // and 1280 - 100 = 1180. The network is the same in each pass, so a new banner takes the place
    // of the former one.
    for (auto [place, top] :
         {std::pair{pf::BannerPlace::Top, 0.f}, std::pair{pf::BannerPlace::Center, 590.f},
          std::pair{pf::BannerPlace::Bottom, 1180.f}}) {
        sim().showBanner("admob", "TEST AD · AdMob banner", place, true, nullptr);
        const auto bounds = sim().bannerBounds("admob");
        ASSERT_TRUE(bounds);
        EXPECT_FLOAT_EQ(bounds->y, top);
        EXPECT_FLOAT_EQ(bounds->width, 720.f);
    }
    // The last child is drawn last, so the advert layer has to be at the end to lie above the app.
    auto& children = stage().children();
    EXPECT_EQ(children.back()->name(), pf::AdSimulator::LAYER_NAME)
        << "the topmost child of the stage";
    // Hiding and removing differ: a hidden banner can be shown again, a removed one has no bounds
    // left.
    sim().setBannerVisible("admob", false);
    EXPECT_FALSE(sim().bannerShown("admob"));
    sim().removeBanner("admob");
    EXPECT_FALSE(sim().bannerBounds("admob"));
}

TEST_F(AdSimulatorTest, AFullScreenAdvertTakesEveryTouchUntilClosed) {
    auto app = std::static_pointer_cast<pf::Sprite>(engine->root());
    // The button added here fills the canvas, so a touch that gets past the advert is counted
    // wherever it falls.
    auto button = std::make_shared<pf::Quad>(720, 1280);
    app->addChild(button);
    int appTouches = 0;
    auto sub = button->addEventListener(pf::DisplayEvents::TOUCH, [&](pf::Event& e) {
        if (e.as<pf::TouchEvent>()->phase() == pf::TouchPhase::Ended) ++appTouches;
    });

    // A value the callback would not give, so a callback that did not run shows up in the check.
    double watchedSeen = -1;
    pf::AdSimulator::FullScreenAd ad;
    ad.label = "TEST AD · Heyzap video";
    ad.video = true;
    ad.closed = [&](double watched, double) { watchedSeen = watched; };
    // Longer than the 4 seconds played below, so it is the tap that ends the video and the
    // callback gets 4.
    sim().setVideoLength(10);
    ASSERT_TRUE(sim().present(ad));
    EXPECT_FALSE(sim().present(ad)) << "one at a time";
    EXPECT_TRUE(sim().covering());
    tap(360, 640);
    tap(20, 1270);
    EXPECT_EQ(appTouches, 0);
    advance(4);
    tapClose();
    EXPECT_FALSE(sim().covering());
    EXPECT_DOUBLE_EQ(watchedSeen, 4.0);
    // The same tap now arrives, which proves that the count of 0 came from the advert and not from
    // a deaf button.
    tap(360, 640);
    EXPECT_EQ(appTouches, 1);
}

TEST_F(AdSimulatorTest, DriverCommandsSetTheFillAndCloseTheAdvert) {
    const auto* ads = pf::automation::findCommand("ads");
    const auto* adClose = pf::automation::findCommand("ad");
    ASSERT_TRUE(ads && adClose);
    // Three words are wanted: network, kind and outcome. The list below tries too few words, an
    // unknown word in each of the three places, and one word too many.
    EXPECT_TRUE((*ads)("heyzap interstitial nofill").ok);
    EXPECT_EQ(sim().fill("heyzap", AdKind::Interstitial), AdFill::NoFill);
    EXPECT_TRUE((*ads)("admob banner fail").ok);
    EXPECT_EQ(sim().fill("admob", AdKind::Banner), AdFill::Fail);
    EXPECT_TRUE((*ads)("vungle video fill").ok);
    for (const char* bad : {"", "heyzap", "mopub banner fill", "heyzap popup fill",
                            "heyzap video maybe", "heyzap video fill now"}) {
        EXPECT_FALSE((*ads)(bad).ok) << bad;
    }
    EXPECT_FALSE((*adClose)("close").ok) << "nothing on screen";
    EXPECT_FALSE((*adClose)("open").ok);
    sim().present({"TEST AD · AdMob interstitial", false, {}, nullptr});
    EXPECT_TRUE((*adClose)("close").ok);
    EXPECT_FALSE(sim().covering());
}

TEST_F(AdSimulatorTest, LoadsTakeTheSetTimeAndAnswerByTheFill) {
    sim().setLoadTime(2);
    auto sdk = pf::AdMobSdk::create();
    std::vector<std::string> notices;
    auto a = sdk->addEventListener(pf::AdMobSdk::RECEIVED_AD,
                                   [&](pf::Event&) { notices.push_back("received"); });
    auto b = sdk->addEventListener(pf::AdMobSdk::FAILED_TO_RECEIVE_AD, [&](pf::Event& e) {
        notices.push_back(e.as<pf::AdSdkEvent>()->detail());
    });
    sdk->loadInterstitial("unit", false);
    // 1.9 seconds must bring nothing and another 0.1 completes the 2, which pins the answer to the
    // set time.
    advance(1.9);
    EXPECT_TRUE(notices.empty());
    advance(0.1);
    EXPECT_TRUE(sdk->isInterstitialReady());
    // The fill is changed before each load. Both failures come through the same event and differ
    // in its detail text, so the list of notices tells them apart.
    sim().setFill("admob", AdKind::Interstitial, AdFill::NoFill);
    sdk->loadInterstitial("unit", false);
    advance(2);
    sim().setFill("admob", AdKind::Interstitial, AdFill::Fail);
    sdk->loadInterstitial("unit", false);
    advance(2);
    EXPECT_EQ(notices, (std::vector<std::string>{"received", "No fill", "Network Error"}));
}

// ---- the hub's adapters on the desktop layers ----

class DesktopAdvertsTest : public AdSimulatorTest {
public:
    // Public, so that the case lambdas below, which are not members, can let time pass.
    void wait(double seconds) { advance(seconds); }
    // Changes the record in place. With frequency 1 the counter divides evenly each time, so the
    // limit cannot be the reason for a missing advert.
    static LocationDataVO& configure(const std::string& publisher, const std::string& type) {
        auto& record = QuentaConfig::AdLocationMap["levelCompleted"];
        record.publisher = publisher;
        record.adType = type;
        record.frequency = 1;
        return record;
    }

protected:
    void SetUp() override {
        AdSimulatorTest::SetUp();
        startHub();
        advance(1);  // the first fetches have landed
    }
    void showResultAd() { AdManager::instance().showAd("levelCompleted"); }
};

TEST_F(DesktopAdvertsTest, GameStartShowsTheTestBannerAtTheBottomAndTheMenuTogglesIt) {
    AdManager::instance().showAd("gameStart");
    // The request only starts the load; the banner is up when the load time has passed.
    advance(sim().loadTime());
    ASSERT_TRUE(sim().bannerShown("admob"));
    EXPECT_FLOAT_EQ(sim().bannerBounds("admob")->bottom(), 1280.f);
    AdManager::instance().toggleVisibility(false);
    EXPECT_FALSE(sim().bannerShown("admob"));
    AdManager::instance().toggleVisibility(true);
    EXPECT_TRUE(sim().bannerShown("admob"));
    AdManager::instance().destroyBanner();
    EXPECT_FALSE(sim().hasBanner("admob"));
}

TEST_F(DesktopAdvertsTest, HeyzapInterstitialShownThenClosedLetsTheScreenGoOnAtTheHide) {
    svc::WaitingScreen screen;
    svc::AdEventRecorder recorder;
    showResultAd();
    EXPECT_TRUE(sim().covering());
    EXPECT_EQ(sim().coveringLabel(), "TEST AD · Heyzap interstitial");
    EXPECT_FALSE(screen.wentOn());
    tapClose();
    // The hide is sent before REQUEST_DONE, so the screen goes on at the first of the two and does
    // not wait for the second.
    EXPECT_EQ(screen.wentOnAt, E::INTERSTIAL_HIDE);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{E::INTERSTIAL_SHOW, E::INTERSTIAL_HIDE, E::REQUEST_DONE}));
}

TEST_F(DesktopAdvertsTest, HeyzapFailingToShowLetsTheScreenGoOnAtTheFailure) {
    // Set after SetUp has let the first fetch land, so an advert is at hand and the failure comes
    // at the moment of showing.
    sim().setFill("heyzap", AdKind::Interstitial, AdFill::Fail);
    svc::WaitingScreen screen;
    showResultAd();
    EXPECT_EQ(screen.wentOnAt, E::INTERSTIAL_FAIL);
    EXPECT_FALSE(sim().covering());
}

// The cases in which a network has nothing to show, or shows something that reports no events:
// the screen goes on at once, or as soon as the advert is closed.
struct DesktopCase {
    const char* name;
    // Gets the fixture, since one case has to let time pass before the request.
    std::function<void(DesktopAdvertsTest&)> arrange;  // before the request
    bool covers;                                       // an advert is up until closed
};

void PrintTo(const DesktopCase& c, std::ostream* os) {
    *os << c.name;
}

class DesktopNoEvents : public DesktopAdvertsTest,
                        public ::testing::WithParamInterface<DesktopCase> {};

TEST_P(DesktopNoEvents, TheScreenGetsItsAnswer) {
    GetParam().arrange(*this);
    svc::WaitingScreen screen;
    showResultAd();
    EXPECT_EQ(sim().covering(), GetParam().covers);
    if (GetParam().covers) {
        EXPECT_FALSE(screen.wentOn()) << "it waits while the advert is up";
        advance(sim().loadTime());
        tapClose();
    } else {
        advance(sim().loadTime());  // a network answering later changes nothing
    }
    // With no show or hide event from these adapters, the answer is REQUEST_DONE in both branches.
    EXPECT_EQ(screen.wentOnAt, E::REQUEST_DONE);
    EXPECT_FALSE(sim().covering());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopNoEvents,
    ::testing::Values(
        DesktopCase{
            "heyzapNothingFetched",
            [](auto&) {
                // The adapter from SetUp already holds a fetched advert. With NoFill set first, a
                // new adapter that starts on registering fetches nothing, and the request finds it
                // empty.
                pf::AdSimulator::instance().setFill("heyzap", AdKind::Interstitial, AdFill::NoFill);
                AdManager::instance().registerModel("heyzap", std::make_shared<HeyzapAdsModel>());
            },
            false},
        DesktopCase{"heyzapBannerLocation",
                    [](auto&) { DesktopAdvertsTest::configure("heyzap", "banner"); }, false},
        DesktopCase{"admobInterstitialNotReady",
                    [](auto&) { DesktopAdvertsTest::configure("admob", "interstitial"); }, false},
        DesktopCase{"admobVideo", [](auto&) { DesktopAdvertsTest::configure("admob", "video"); },
                    false},
        DesktopCase{
            "admobInterstitialShown",
            [](DesktopAdvertsTest& t) {
                DesktopAdvertsTest::configure("admob", "interstitial");
                // Without this wait the same record gives the admobInterstitialNotReady case,
                // where SetUp has let only 1 second pass.
                t.wait(3 + pf::AdSimulator::instance().loadTime());  // the first load has landed
            },
            true},
        DesktopCase{
            "vungleNoAdvert",
            [](auto&) {
                // The fill has to be set before registering, which starts the adapter and its
                // first load.
                pf::AdSimulator::instance().setFill("vungle", AdKind::Video, AdFill::NoFill);
                AdManager::instance().registerModel("vungle", std::make_shared<VungleModel>());
                DesktopAdvertsTest::configure("vungle", "video");
            },
            false},
        DesktopCase{"vungleUnsupported",
                    [](auto&) {
                        AdManager::instance().registerModel("vungle",
                                                            std::make_shared<VungleModel>());
                        pf::AdSimulator::instance().setSupported("vungle", false);
                        DesktopAdvertsTest::configure("vungle", "interstitial");
                    },
                    false},
        DesktopCase{"chartboostNoFill",
                    [](auto&) {
                        pf::AdSimulator::instance().setFill("chartboost", AdKind::Interstitial,
                                                            AdFill::NoFill);
                        AdManager::instance().registerModel("chartboost",
                                                            std::make_shared<ChartboostModel>());
                        DesktopAdvertsTest::configure("chartboost", "interstitial");
                    },
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopAdvertsTest, VungleAndChartboostAdvertsEndWhenClosed) {
    auto vungle = std::make_shared<VungleModel>();
    AdManager::instance().registerModel("vungle", vungle);
    advance(sim().loadTime());
    configure("vungle", "video");
    int rewards = 0;
    VungleModel::rewardFunction = [&] { ++rewards; };
    sim().setVideoLength(10);
    svc::WaitingScreen first;
    showResultAd();
    ASSERT_TRUE(sim().covering());
    // 9 of 10 seconds are watched, which the log gives as (9/10) and which is enough for the
    // reward.
    advance(9);
    tapClose();
    EXPECT_EQ(first.wentOnAt, E::REQUEST_DONE);
    EXPECT_EQ(rewards, 1);
    EXPECT_GE(svc::logIndex("Event: AdViewed: Time: (9/10)"), 0);
    // The function is static and the one above refers to the local counter, so it must be replaced
    // before the test returns.
    VungleModel::rewardFunction = [] {};

    AdManager::instance().registerModel("chartboost", std::make_shared<ChartboostModel>());
    configure("chartboost", "interstitial");
    svc::WaitingScreen second;
    showResultAd();
    // Unlike vungle, nothing is at hand after registering: the request starts the load and the
    // advert appears when it lands. The screen has to wait through both the load and the showing.
    EXPECT_FALSE(sim().covering()) << "not cached: it loads first";
    advance(sim().loadTime());
    ASSERT_TRUE(sim().covering());
    EXPECT_FALSE(second.wentOn());
    tapClose();
    EXPECT_EQ(second.wentOnAt, E::REQUEST_DONE);
}

}  // namespace
