/*
 * Checks how a request for an advert is let through, limited or answered without one, with
 * recording adapters in place of the real ones. A test writes a record into the shared location
 * map, calls the manager, then compares the adapter's calls, the record's counter and the events
 * sent out. The hub has to be started first: its start registers the real adapters, and without it
 * a request only releases the waiting screen.
 */
#include <gtest/gtest.h>

#include <climits>

#include "app/services/core/ad/AdManager.hpp"
#include "tests/unit/services/FakeAdapter.hpp"
#include "tests/unit/services/ServicesTestSupport.hpp"

namespace {

using E = AdsModelEvent;

class AdManagerTest : public svc::ServicesTest {
protected:
    void SetUp() override {
        svc::ServicesTest::SetUp();
        // Must precede the two registrations, or the hub's own adapters would replace the
        // recording ones.
        startHub();
        // The hub registered the real adapters; put recording ones in their place.
        ads().registerModel("heyzap", heyzap);
        ads().registerModel("admob", admob);
        // Registering starts an adapter, which it records as a call, so the lists are emptied
        // before a test begins.
        heyzap->calls.clear();
        admob->calls.clear();
    }
    static AdManager& ads() { return AdManager::instance(); }
    static LocationDataVO& place(const std::string& name, const std::string& publisher,
                                 const std::string& type, std::int32_t frequency,
                                 std::int32_t counter) {
        return QuentaConfig::AdLocationMap[name] =
                   LocationDataVO{name, publisher, type, "top", frequency, counter, 100};
    }
    // One request; "S" when the adapter was asked, "L" when limited, "-" when neither.
    std::string request(const std::string& location, bool force = false) {
        // A new recorder and the earlier call count confine the result to this one request.
        // Limited means that the limit event was the only one.
        svc::AdEventRecorder recorder;
        const auto before = heyzap->calls.size();
        ads().showAd(location, force);
        const bool limited = recorder.events == std::vector<std::string>{E::FREQUENCY_LIMIT};
        if (heyzap->calls.size() > before) return "S";
        return limited ? "L" : "-";
    }

    std::shared_ptr<FakeAdapter> heyzap = std::make_shared<FakeAdapter>();
    std::shared_ptr<FakeAdapter> admob = std::make_shared<FakeAdapter>();
};

struct FrequencyCase {
    const char* name;
    std::int32_t frequency;
    std::int32_t counter;
    const char* forced;    // per request: 'f' forced, '.' not
    const char* outcomes;  // per request: S shown, L limited
    std::int32_t counterAfter;
};

void PrintTo(const FrequencyCase& c, std::ostream* os) {
    *os << c.name;
}

class FrequencyRule : public AdManagerTest, public ::testing::WithParamInterface<FrequencyCase> {};

// A request is shown when the counter before the advance divides evenly by the frequency, or when
// it is forced; the counter goes up by one in either case. With frequency 2 from 0 the requests
// read 0, 1, 2, 3, 4 and give SLSLS, leaving 5.
TEST_P(FrequencyRule, ReadsTheCounterBeforeTheAdvance) {
    const FrequencyCase& c = GetParam();
    place("levelCompleted", "heyzap", "interstitial", c.frequency, c.counter);
    std::string outcomes;
    for (const char* f = c.forced; *f; ++f) outcomes += request("levelCompleted", *f == 'f');
    EXPECT_EQ(outcomes, c.outcomes);
    EXPECT_EQ(QuentaConfig::AdLocationMap.at("levelCompleted").requestCounter, c.counterAfter);
}

// Frequency 0 has no remainder and limits unless forced. From -3 with frequency 2 the requests
// read -3, -2, -1, 0 and give LSLS. INT32_MAX is odd and limited, then the counter wraps to
// INT32_MIN, which is even and shown. INT32_MIN % -1 is undefined in 32-bit arithmetic because the
// quotient does not fit, yet the request must come out as shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrequencyRule,
    ::testing::Values(
        FrequencyCase{"shippedLevelCompleted", 2, 0, ".....", "SLSLS", 5},
        FrequencyCase{"everyRequest", 1, 0, "...", "SSS", 3},
        FrequencyCase{"secondOfTwoFromCounterOne", 2, 1, "..", "LS", 3},
        FrequencyCase{"frequencyZeroLimitsAll", 0, 0, "...", "LLL", 3},
        FrequencyCase{"frequencyZeroForced", 0, 0, "f.", "SL", 2},
        FrequencyCase{"forcedAdvancesTheCounter", 2, 1, "f.", "SS", 3},
        FrequencyCase{"negativeCounterKeepsItsSign", 2, -3, "....", "LSLS", 1},
        FrequencyCase{"negativeMultiple", 3, -3, "..", "SL", -1},
        FrequencyCase{"negativeFrequency", -2, 0, "...", "SLS", 3},
        FrequencyCase{"counterWrapsAtTheTop", 2, INT32_MAX, "..", "LS", INT32_MIN + 1},
        FrequencyCase{"lowestCounterByMinusOne", -1, INT32_MIN, "..", "SS", INT32_MIN + 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdManagerTest, TheRequestGoesToTheAdapterByAdvertType) {
    place("i", "heyzap", "interstitial", 1, 0);
    place("b", "heyzap", "banner", 1, 0);
    place("v", "heyzap", "video", 1, 0);
    ads().showAd("i");
    ads().showAd("b", true);
    ads().showAd("v");
    EXPECT_EQ(heyzap->calls,
              (std::vector<std::string>{"interstitial i", "banner b forced", "video v"}));
}

// Every way a request brings no advert reaches a waiting screen at once, inside showAd.
struct NoAdvertCase {
    const char* name;
    std::function<void(std::shared_ptr<FakeAdapter>&)> arrange;
    std::int32_t counterAfter;  // the counter of "levelCompleted" after the request
};

void PrintTo(const NoAdvertCase& c, std::ostream* os) {
    *os << c.name;
}

class NoAdvert : public AdManagerTest, public ::testing::WithParamInterface<NoAdvertCase> {};

TEST_P(NoAdvert, TellsTheWaitingScreenToGoOn) {
    place("levelCompleted", "heyzap", "interstitial", 1, 0);
    // Runs after the record is placed, so that a case can alter or remove it.
    GetParam().arrange(heyzap);
    svc::WaitingScreen screen;
    ads().showAd("levelCompleted");
    EXPECT_EQ(screen.wentOnAt, E::REQUEST_DONE);
    EXPECT_TRUE(heyzap->calls.empty());
    // Uses find and not [], which would add the record that one case has removed.
    const auto it = QuentaConfig::AdLocationMap.find("levelCompleted");
    if (it != QuentaConfig::AdLocationMap.end()) {
        EXPECT_EQ(it->second.requestCounter, GetParam().counterAfter);
    }
}

// The counter shows where each request stops. Hub, location, publisher and adapter are checked
// before it is advanced, so it stays 0; the advert type is looked at afterwards, so an unknown one
// leaves 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoAdvert,
    ::testing::Values(
        NoAdvertCase{"hubNotInitialised", [](auto&) { APIManager::resetForTests(); }, 0},
        NoAdvertCase{"locationMissing", [](auto&) { QuentaConfig::AdLocationMap.clear(); }, 0},
        NoAdvertCase{
            "publisherNone",
            [](auto&) { QuentaConfig::AdLocationMap["levelCompleted"].publisher = "none"; }, 0},
        NoAdvertCase{
            "chartboostWithoutAdapter",
            [](auto&) { QuentaConfig::AdLocationMap["levelCompleted"].publisher = "chartboost"; },
            0},
        NoAdvertCase{
            "vungleWithoutAdapter",
            [](auto&) { QuentaConfig::AdLocationMap["levelCompleted"].publisher = "vungle"; }, 0},
        NoAdvertCase{"adapterFailedToStart", [](auto& a) { a->inited = false; }, 0},
        NoAdvertCase{"unknownAdvertType",
                     [](auto&) { QuentaConfig::AdLocationMap["levelCompleted"].adType = "popup"; },
                     1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdManagerTest, AnUnknownTypeStillCountsAndIsStillLimited) {
    place("levelCompleted", "heyzap", "popup", 2, 0);
    EXPECT_EQ(request("levelCompleted"), "-");
    EXPECT_EQ(request("levelCompleted"), "L");
    EXPECT_EQ(QuentaConfig::AdLocationMap.at("levelCompleted").requestCounter, 2);
}

TEST_F(AdManagerTest, CacheAdPreparesInterstitialsAndVideosWithoutCounting) {
    place("i", "heyzap", "interstitial", 2, 0);
    place("v", "heyzap", "video", 2, 0);
    place("b", "heyzap", "banner", 2, 0);
    place("n", "none", "interstitial", 2, 0);
    svc::AdEventRecorder recorder;
    // Banners, a publisher of none and an unknown location are skipped silently: no event goes
    // out, so caching does not answer a waiting screen.
    for (const char* l : {"i", "v", "b", "n", "missing"}) ads().cacheAd(l);
    EXPECT_EQ(heyzap->calls, (std::vector<std::string>{"cache i", "cache v"}));
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(QuentaConfig::AdLocationMap.at("i").requestCounter, 0);
}

TEST_F(AdManagerTest, BannerControlsAlwaysAddressAdmobOnceTheHubIsUp) {
    // A heyzap banner in the map makes no difference: the controls go to admob.
    place("levelStart", "heyzap", "banner", 1, 0);
    ads().toggleVisibility(false);
    ads().destroyBanner();
    EXPECT_EQ(admob->calls, (std::vector<std::string>{"hidden", "destroyBanner"}));
    EXPECT_TRUE(heyzap->calls.empty());

    // First the adapter is not started, then it is but the hub is down. Neither call reaches it,
    // so the list grows only by the start from registering.
    admob->inited = false;
    ads().toggleVisibility(true);
    APIManager::resetForTests();
    ads().registerModel("admob", admob);  // registering is not guarded
    admob->inited = true;
    ads().toggleVisibility(true);  // the main menu, before the configuration is read
    EXPECT_EQ(admob->calls, (std::vector<std::string>{"hidden", "destroyBanner", "start"}));
}

TEST_F(AdManagerTest, RegisteringReplacesWithoutStoppingAndStartsAtOnce) {
    auto second = std::make_shared<FakeAdapter>();
    ads().registerModel("heyzap", second);
    EXPECT_EQ(second->calls, std::vector<std::string>{"start"});
    EXPECT_EQ(ads().model("heyzap"), second);
    // The replaced adapter gets no call, so code that swaps adapters must not expect the old one
    // to be shut down.
    EXPECT_TRUE(heyzap->calls.empty());
    EXPECT_THROW(ads().registerModel("x", nullptr), std::logic_error);
}

}  // namespace
