/*
 * Drives the hub's start from a local configuration file and a test HTTP server, and checks the
 * outcome through the log, the location map and the count of requests. Control runs from init to
 * the local read, then the adapters, the announcement and last the remote read, whose records
 * replace the local ones. The map, the remote address and the HTTP limits are static state, so a
 * test must serve its route before it starts the hub.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "app/services/core/APIManager.hpp"
#include "app/services/core/ApiManagerEvent.hpp"
#include "app/services/core/ad/AdManager.hpp"
#include "tests/support/TempDir.hpp"
#include "tests/unit/services/ConfigServer.hpp"
#include "tests/unit/services/ServicesTestSupport.hpp"

namespace {

using svc::logCount;
using svc::logIndex;

// Differs from the local file where the tests look: gameStart sits at the top instead of the
// bottom, and skipGame is absent. Either tells which copy is in force.
const std::string kRemote = R"({"games":[{"gameId":"cupidoreplus","adLocations":[
  {"location":"gameStart","publisher":"admob","adType":"banner","position":"top","frequency":"1","requestCounter":"0","timeout":"100"},
  {"location":"levelCompleted","publisher":"heyzap","adType":"interstitial","position":"top","frequency":"2","requestCounter":"0","timeout":"100"}]}]})";

class APIManagerTest : public svc::ServicesTest {
protected:
    void serveRemote(ConfigServer::Route route) {
        server.route("/games/cupidoreplus/quentaConfig.json", std::move(route));
        QuentaConfig::JSON_INTERNET_URL = server.url("/games/cupidoreplus/quentaConfig.json");
    }
    // A temporary install folder holding `config` as the local file (nothing when empty).
    void installLocal(const std::string& config) {
        // Emplacing destroys the folder of an earlier call first, so a test that installs twice
        // gets a fresh one.
        folder.emplace("cupidore-hub-");
        dir = folder->path();
        // The stream is a temporary and closes at the end of this statement, so the text is on
        // disk before anything reads it.
        if (!config.empty()) std::ofstream(dir / "quentaConfig.json") << config;
        pf::Files::setInstallDir(dir.string());
    }
    void TearDown() override {
        svc::ServicesTest::TearDown();
        // httpOptions() hands out a reference to shared settings, so a timeout shortened by one
        // test would otherwise last into the next.
        ConfigDataParser::httpOptions() = defaultLimits;
        folder.reset();
    }
    // The text stops before true or false, so either outcome counts. A line not in the log has
    // index -1, and 0 is a valid find.
    bool remoteAnswered() const { return logIndex("is adData loaded from url : ") >= 0; }

    ConfigServer server;
    std::optional<test_support::TempDir> folder;
    std::filesystem::path dir;
    const pf::HttpOptions defaultLimits = ConfigDataParser::httpOptions();
};

TEST_F(APIManagerTest, ShippedFileStartsTheServicesAnnouncesOnceThenFetchesTheRemoteCopy) {
    serveRemote({200, kRemote});
    int announced = 0;
    // What the entry does: the start-of-game advert on the announcement.
    auto entry = APIManager::dispatcher.addEventListener(
        ApiManagerEvent::API_MANAGER_INITIALIZED, [&](pf::Event&) {
            ++announced;
            // The flag is already set when listeners run, so a listener may ask for adverts at
            // once.
            EXPECT_TRUE(APIManager::isInitialized());
            // The local record says bottom and the remote one top, so this proves that the
            // announcement comes before the replacement.
            EXPECT_EQ(QuentaConfig::AdLocationMap.at("gameStart").position, "bottom")
                << "local records in force";
            APIManager::instance().adManager().showAd("gameStart");
        });

    APIManager::instance().init();
    EXPECT_FALSE(APIManager::isInitialized()) << "init returns before the file is read";
    APIManager::instance().init();  // a second call starts nothing
    ASSERT_TRUE(svc::pumpUntil([&] { return remoteAnswered(); }));
    EXPECT_EQ(announced, 1);

    // The log must hold these lines in order: last local record, parse, heyzap, admob,
    // announcement, remote answer. A missing line gives -1 and fails the check that wants it to be
    // the later one.
    const int lastRecord = logIndex("getMoreCoin top vungle video 1 100 0");
    const int parsed = logIndex("Quenta json successfully parsed!");
    const int heyzap = logIndex("HEYZAP SUPPORTED: true");
    const int admob = logIndex("AdMob v4.7.0 Initialized!");
    const int initialised = logIndex("apiManagerInitialised");
    const int remote = logIndex("is adData loaded from url : true");
    EXPECT_GT(lastRecord, logIndex("gameStart bottom admob banner 1 100 0"));
    EXPECT_GT(parsed, lastRecord);
    EXPECT_GT(heyzap, parsed);
    EXPECT_GT(admob, heyzap);
    EXPECT_GT(initialised, admob);
    EXPECT_GT(remote, initialised);
    EXPECT_EQ(logCount("Quenta json successfully parsed!"), 1);

    EXPECT_TRUE(APIManager::instance().adManager().model("heyzap"));
    EXPECT_TRUE(APIManager::instance().adManager().model("admob"));
    // The remote copy replaced the map; the banner asked for before it stays where it was put.
    EXPECT_EQ(QuentaConfig::AdLocationMap.at("gameStart").position, "top");
    // The banner was asked for during the announcement, but it is sure to have bounds only once
    // the load time has passed.
    advance(pf::AdSimulator::instance().loadTime());
    const auto banner = pf::AdSimulator::instance().bannerBounds("admob");
    ASSERT_TRUE(banner);
    EXPECT_FLOAT_EQ(banner->bottom(), 1280.f) << "the test banner sits at the bottom";
}

TEST_F(APIManagerTest, RemoteCopyReplacesTheMapAndRestartsTheCounters) {
    serveRemote({200, kRemote});
    startHub();
    auto& ads = APIManager::instance().adManager();
    ads.showAd("levelCompleted");  // read 0, shown (or nothing at hand): the counter is now 1
    ASSERT_EQ(QuentaConfig::AdLocationMap.at("levelCompleted").requestCounter, 1);
    ASSERT_EQ(QuentaConfig::AdLocationMap.count("skipGame"), 1u);

    ASSERT_TRUE(svc::pumpUntil([&] { return remoteAnswered(); }));
    EXPECT_GE(logIndex("is adData loaded from url : true"), 0);
    EXPECT_EQ(QuentaConfig::AdLocationMap.count("skipGame"), 0u)
        << "a location the copy lacks is gone";
    EXPECT_EQ(QuentaConfig::AdLocationMap.at("levelCompleted").requestCounter, 0);
    // Made after the replacement, so it holds only the events of the second request. Had the
    // counter stayed at 1, 1 % 2 would leave a remainder and the request would be limited; from 0
    // it goes through.
    svc::AdEventRecorder recorder;
    ads.showAd("levelCompleted");
    EXPECT_TRUE(std::find(recorder.events.begin(), recorder.events.end(),
                          AdsModelEvent::FREQUENCY_LIMIT) == recorder.events.end())
        << "the request after the arrival reads 0 again and is not limited";
}

// The remote copy's failures: what the log shows and whether the map stays as it was.
struct RemoteCase {
    const char* name;
    ConfigServer::Route route;
    const char* logged;  // a line that must be there ("" for none)
    const char*
        answered;  // "true" or "false" after "is adData loaded from url : ", or "" for no call back
    bool mapKept;  // the local map is untouched
};

void PrintTo(const RemoteCase& c, std::ostream* os) {
    *os << c.name;
}

class RemoteFailure : public APIManagerTest, public ::testing::WithParamInterface<RemoteCase> {};

TEST_P(RemoteFailure, GivesTheOutcomeOfItsKind) {
    const RemoteCase& c = GetParam();
    // Keeps the case whose server gives no answer short; it must be set before the hub starts its
    // request.
    ConfigDataParser::httpOptions().totalTimeout = std::chrono::milliseconds(400);
    serveRemote(c.route);
    startHub();
    const auto before = QuentaConfig::AdLocationMap.size();
    // The app goes on while the remote read is under way.
    EXPECT_TRUE(APIManager::isInitialized());
    // Waits for idle instead of an answer, because three of the cases end without the callback.
    ASSERT_TRUE(svc::pumpUntilIdle());

    EXPECT_EQ(server.requests(), 1);
    if (*c.logged) {
        EXPECT_GE(logIndex(c.logged), 0) << c.logged;
    }
    if (*c.answered) {
        EXPECT_GE(logIndex(std::string("is adData loaded from url : ") + c.answered), 0);
    } else {
        EXPECT_FALSE(remoteAnswered());
    }
    if (c.mapKept) {
        EXPECT_EQ(QuentaConfig::AdLocationMap.size(), before);
        EXPECT_EQ(QuentaConfig::AdLocationMap.at("gameStart").position, "bottom");
    }
    EXPECT_TRUE(APIManager::isInitialized());
}

// An entry for another game still counts as an answer, true, and leaves the map alone. Bad text
// fails in parsing (1-1), a null record while the map is being filled (2). The 404, the silence
// and the excess size give no callback. The oversized body is 2097152 spaces and two braces, which
// is valid JSON, so its length is what gets it refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteFailure,
    ::testing::Values(
        RemoteCase{"noEntryForThisGame",
                   {200, R"({"games":[{"gameId":"other","adLocations":[]}]})"},
                   "",
                   "true",
                   true},
        RemoteCase{"notFound", {404, R"({"games":[]})"}, "", "", true},
        RemoteCase{"notJson",
                   {200, "<html>gateway</html>"},
                   "ConfigDataParserCompleteHandlerError:1-1",
                   "false",
                   true},
        RemoteCase{
            "nullRecord",
            {200, R"({"games":[{"gameId":"cupidoreplus","adLocations":[{"location":"a"},null]}]})"},
            "ConfigDataParserCompleteHandlerError:2",
            "false",
            false},
        RemoteCase{"neverAnswers", {200, "", true}, "", "", true},
        RemoteCase{
            "overTheSizeCap", {200, std::string(2 * 1024 * 1024, ' ') + "{}"}, "", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(APIManagerTest, RemoteNullRecordLeavesThePartlyFilledMap) {
    serveRemote(
        {200, R"({"games":[{"gameId":"cupidoreplus","adLocations":[{"location":"a"},null]}]})"});
    startHub();
    ASSERT_TRUE(svc::pumpUntil([&] { return remoteAnswered(); }));
    // The old map is emptied before the records are read one by one: the first is stored, then the
    // null stops the work, and nothing puts the local records back.
    ASSERT_EQ(QuentaConfig::AdLocationMap.size(), 1u);
    EXPECT_EQ(QuentaConfig::AdLocationMap.count("a"), 1u);
}

// The local file missing or broken: no service starts, nothing is announced, the remote copy is
// still fetched and fills the map, and the hub stays uninitialised.
TEST_F(APIManagerTest, LocalFileMissingOrBrokenStartsNothingButStillFetchesTheRemoteCopy) {
    for (const std::string& local : {std::string(), std::string("{\"games\": [ oops")}) {
        // Hub and log outlive a pass, so both are cleared; otherwise the second pass could find
        // the lines of the first.
        APIManager::resetForTests();
        pf::Log::clear();
        installLocal(local);
        serveRemote({200, kRemote});
        int announced = 0;
        auto sub = APIManager::dispatcher.addEventListener(ApiManagerEvent::API_MANAGER_INITIALIZED,
                                                           [&](pf::Event&) { ++announced; });
        APIManager::instance().init();
        ASSERT_TRUE(svc::pumpUntil([&] { return remoteAnswered(); }));

        EXPECT_GE(logIndex(local.empty() ? "ConfigDataParser Cannot load : "
                                         : "ConfigDataParserCompleteHandlerError:1-1"),
                  0);
        EXPECT_GT(logIndex("not success"), -1);
        EXPECT_GT(logIndex("is adData loaded from url : true"), logIndex("not success"));
        EXPECT_EQ(logIndex("Quenta json successfully parsed!"), -1);
        EXPECT_EQ(announced, 0);
        EXPECT_FALSE(APIManager::instance().adManager().model("heyzap"));
        EXPECT_FALSE(APIManager::instance().adManager().model("admob"));
        EXPECT_EQ(QuentaConfig::AdLocationMap.size(), 2u) << "the remote copy fills the map";
        EXPECT_FALSE(APIManager::isInitialized());

        // The hub is not initialised, so the request ends before the counter is advanced, yet the
        // screen still gets its answer.
        svc::WaitingScreen screen;
        APIManager::instance().adManager().showAd("levelCompleted");
        EXPECT_EQ(screen.wentOnAt, AdsModelEvent::REQUEST_DONE);
        EXPECT_EQ(QuentaConfig::AdLocationMap.at("levelCompleted").requestCounter, 0);
    }
}

// The listener throws inside the announcement, which is part of the start sequence. The handler
// reports it as 1-2, where unreadable JSON gives 1-1, and the remote request that would follow is
// not sent.
TEST_F(APIManagerTest, AFailingStartStepSkipsTheRestAndTheRemoteRequest) {
    serveRemote({200, kRemote});
    auto failing = APIManager::dispatcher.addEventListener(
        ApiManagerEvent::API_MANAGER_INITIALIZED,
        [](pf::Event&) { throw std::runtime_error("boom"); });
    APIManager::instance().init();
    ASSERT_TRUE(svc::pumpUntilIdle());
    EXPECT_GE(logIndex("ConfigDataParserCompleteHandlerError:1-2"), 0);
    EXPECT_EQ(server.requests(), 0);
    EXPECT_FALSE(remoteAnswered());
}

}  // namespace
