// The share flow of the social model against the simulated social layer: logged in or not,
// logins that succeed, fail or are cancelled, profile answers, the tweet sheet, the guard of
// the hub, and the feed dialog's address for awkward values.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/services/core/APIManager.hpp"
#include "app/services/core/QuentaConfig.hpp"
#include "app/services/social/Facebook.hpp"
#include "platform/automation/Commands.hpp"
#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/device/PicturesFolder.hpp"
#include "platform/display/DisplayEngine.hpp"
#include "platform/sdk/ads/AdSimulator.hpp"
#include "platform/sdk/analytics/GoogleAnalyticsSdk.hpp"
#include "platform/sdk/analytics/MeasurementHit.hpp"
#include "platform/sdk/social/SocialSimulator.hpp"
#include "tests/support/PollUntil.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using Sim = pf::SocialSimulator;
using Names = std::vector<std::string>;

// Builds a record with both links set and the result and message left empty, so that a test fills
// in by field what it cares about. The fixed caption is the one the dialog checks expect.
WallPostDataVO record(const std::string& title, const std::string& info = "info") {
    WallPostDataVO data(title, info, "", "Find your soul mate with Cupidore", "");
    data.navigateUrlLink = QuentaConfig::FACEBOOK_CLICK_LINK_ANDROID;
    data.imageLink = QuentaConfig::FACEBOOK_IMAGE_LINK;
    return data;
}

// Scans from the front and returns the index of the first captured line equal to the whole text,
// or -1. Comparing two indices gives the order of two lines; clearing the log makes earlier
// indices meaningless.
int logIndex(const std::string& line) {
    const auto& lines = pf::Log::lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == line) return static_cast<int>(i);
    }
    return -1;
}

// Fixture around process-wide singletons: the hub, the Facebook model and the simulators outlive a
// test, so they are emptied both before and after it. A typical test calls startHub(), sets the
// simulator's state, shares, and then reads what the simulator recorded, after drain() where an
// answer comes through the queue.
class SocialTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::Log::setEcho(false);
        pf::Log::setCapture(true);
        // Work left in the queue must run before reset(), or it would act on the freshly emptied
        // singletons in the middle of this test.
        drain();
        reset();
        // Files written during a test, such as the analytics queue read back in the share sheet
        // test, land in that test's own directory.
        pf::Files::setDataDir(dataDir.string());
        pf::Files::setInstallDir(SOCIAL_TEST_ASSETS);
        QuentaConfig::JSON_INTERNET_URL = "";
        engine = std::make_unique<pf::DisplayEngine>([] { return std::make_shared<pf::Sprite>(); },
                                                     720.f, 1280.f, pf::Rect{0, 0, 720, 1280});
        engine->start();
        // Drops what the start-up logged, so that the log checks see lines from the test's own
        // calls.
        pf::Log::clear();
    }
    void TearDown() override {
        // Queued work runs while the engine and the singletons' state still exist; the engine is
        // released last.
        drain();
        reset();
        engine.reset();
    }
    static void reset() {
        APIManager::resetForTests();
        Facebook::instance().resetForTests();
        Sim::instance().reset();
        pf::AdSimulator::instance().reset();
    }
    // Runs the main-thread queue until nothing is queued or under way.
    static void drain() { test_support::drainUntilIdle(); }
    // The hub's start sequence, which starts social sharing.
    void startHub() {
        APIManager::instance().init();
        drain();
        // A failed ASSERT returns from this helper alone; the test that called it carries on with
        // its next statement.
        ASSERT_TRUE(APIManager::isInitialized());
    }
    // Hands out the simulator's own list, not a copy: a later share shows up in it, and a
    // reference to an element may dangle once the list grows.
    static const std::vector<Sim::FeedDialogRecord>& dialogs() {
        return Sim::instance().feedDialogs();
    }

    // A new fixture object is made for each test, so each gets its own directory. It is declared
    // before the engine and therefore destroyed after it.
    test_support::TempDir dataDir{"cupidore-social-"};
    std::unique_ptr<pf::DisplayEngine> engine;
};

// init() works without the hub, but the sharing calls return before doing anything: no login, no
// dialog, no tweet, and no record left that could go out once the hub is up.
TEST_F(SocialTest, BeforeTheHubIsInitialisedSharingDoesNothing) {
    EXPECT_TRUE(Facebook::instance().init()) << "init is not guarded";
    auto& fb = Facebook::instance();
    fb.autoLoginAndWallPost(record("early"));
    EXPECT_FALSE(fb.loginFacebook());
    fb.showWallPost();
    fb.postTweet("early tweet");
    drain();
    EXPECT_TRUE(Sim::instance().logins().empty());
    EXPECT_TRUE(dialogs().empty());
    EXPECT_TRUE(Sim::instance().tweets().empty());
    EXPECT_FALSE(fb.tempWallPostData) << "the record is not even kept";
    EXPECT_FALSE(pf::Log::contains("autoLoginAndWallPost start"));
    // The one app id comes from the direct init() above; the guarded calls added none.
    EXPECT_EQ(Sim::instance().appIds(), Names{QuentaConfig::FACEBOOK_APP_ID});
}

TEST_F(SocialTest, LoggedInOneShareOpensTheDialogAtOnceWithTheFieldsInOrder) {
    startHub();
    Sim::instance().setLoggedIn(true);
    WallPostDataVO data = record("87% LOVE", "You two are a great matchMore than friends!");
    // The result follows the info after one blank, so the description below ends in "friends!
    // tail".
    data.result = "tail";
    data.message = "hello";
    Facebook::instance().autoLoginAndWallPost(data);

    ASSERT_EQ(dialogs().size(), 1u) << "opened inside the call";
    // Refers into the simulator's vector, which the second share below may reallocate; that is why
    // the last check asks for dialogs() again.
    const auto& dialog = dialogs()[0].dialog;
    EXPECT_EQ(dialog.title, "87% LOVE");
    EXPECT_EQ(dialog.caption, "Find your soul mate with Cupidore");
    EXPECT_EQ(dialog.message, "hello");
    EXPECT_EQ(dialog.description, "You two are a great matchMore than friends! tail");
    EXPECT_EQ(dialog.link, QuentaConfig::FACEBOOK_CLICK_LINK_ANDROID);
    EXPECT_EQ(dialog.picture, QuentaConfig::FACEBOOK_IMAGE_LINK);
    EXPECT_TRUE(Sim::instance().logins().empty());
    const int start = logIndex("autoLoginAndWallPost start"),
              end = logIndex("autoLoginAndWallPost end");
    EXPECT_GE(start, 0);
    // Also catches a missing end line: logIndex() then gives -1, which is not above a start of 0
    // or more.
    EXPECT_GT(end, start);

    // The matcher's records leave the result empty: the description ends in a blank.
    Facebook::instance().autoLoginAndWallPost(record("50%", "Friends"));
    EXPECT_EQ(dialogs().back().dialog.description, "Friends ");
}

// A further share during an open login replaces the kept record instead of adding to it, so one
// success opens one dialog, with the second title.
TEST_F(SocialTest, NotLoggedInTheDialogOpensWhenTheLoginSucceedsWithTheLatestRecord) {
    startHub();
    std::vector<pf::SocialProfile> profiles;
    // The lambda refers to a local vector, so the answer has to arrive before the test body ends;
    // the drain after the login sees to that.
    Facebook::profileCallBack = [&](const pf::SocialProfile& p) { profiles.push_back(p); };
    auto& fb = Facebook::instance();
    fb.autoLoginAndWallPost(record("first touch"));
    // The permissions travel as one comma-separated string, so this is one login, not three.
    EXPECT_EQ(Sim::instance().logins(), Names{"email,user_likes,user_photos"});
    EXPECT_TRUE(fb.isAutoLoginActiveForWallPost());
    fb.autoLoginAndWallPost(record("second touch"));
    drain();
    EXPECT_TRUE(dialogs().empty()) << "the user is still in the login";

    // The answer is handled inside this call, so the dialog is there without a drain.
    Sim::instance().answerLogin(Sim::LoginAnswer::Ok);
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0].dialog.title, "second touch");
    EXPECT_FALSE(fb.isAutoLoginActiveForWallPost());
    // Every successful login asks for the user's own profile.
    EXPECT_EQ(Sim::instance().graphRequests(), Names{"me"});
    drain();
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].name, "Test User");

    // Now logged in: the next share needs no login.
    fb.autoLoginAndWallPost(record("third touch"));
    EXPECT_EQ(dialogs().size(), 2u);
    // Two in all: the first and second touch each started a login, the third added none.
    EXPECT_EQ(Sim::instance().logins().size(), 2u);
}

// A cancel drops the waiting post and a failure keeps it. isAutoLoginActiveForWallPost() tells the
// two apart, and it decides what a later successful login opens.
TEST_F(SocialTest, ACancelledLoginOpensNoDialogThenOrLaterButAFailedOneWaitsForTheNext) {
    startHub();
    auto& fb = Facebook::instance();
    fb.autoLoginAndWallPost(record("cancelled"));
    Sim::instance().answerLogin(Sim::LoginAnswer::Cancel);
    EXPECT_FALSE(fb.isAutoLoginActiveForWallPost());
    // A later login of its own (answered on the next drain) opens nothing either.
    Sim::instance().answerLogin(Sim::LoginAnswer::Ok);
    // The Ok set above waits for this login. The call returns false although the login goes on to
    // succeed in the drain, so its result says nothing about the outcome.
    EXPECT_FALSE(fb.loginFacebook());
    drain();
    EXPECT_TRUE(Sim::instance().loggedIn());
    EXPECT_TRUE(dialogs().empty());

    // Back to logged out, or the next share would open its dialog at once.
    Sim::instance().setLoggedIn(false);
    fb.autoLoginAndWallPost(record("failed"));
    Sim::instance().answerLogin(Sim::LoginAnswer::Fail);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_TRUE(fb.isAutoLoginActiveForWallPost()) << "a failed login leaves the post waiting";
    // Replacing the kept record between the failure and the next login shows when it is read: at
    // the success, not at the share. A title captured earlier would be "failed".
    fb.tempWallPostData = record("kept at that moment");
    EXPECT_FALSE(fb.loginFacebook());
    Sim::instance().answerLogin(Sim::LoginAnswer::Ok);
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0].dialog.title, "kept at that moment");
}

// The path must be exactly "me" and the answer must hold a profile; then the first entry goes to
// the callback, so of Ann and Bob Ann alone arrives.
TEST_F(SocialTest, OnlyTheUsersOwnProfileReachesTheCallback) {
    startHub();
    std::vector<std::string> reached;
    Facebook::profileCallBack = [&](const pf::SocialProfile& p) { reached.push_back(p.name); };
    const std::vector<pf::SocialProfile> people = {{"1", "Ann", ""}, {"2", "Bob", ""}};
    struct Case {
        std::string path;
        // No value stands for an answer without a list, an empty vector for a list with nobody in
        // it; neither may reach the callback.
        std::optional<std::vector<pf::SocialProfile>> people;
        bool reaches;
    };
    for (const Case& c : {Case{"me", people, true}, Case{"me/friends", people, false},
                          Case{"friends", people, false}, Case{"me", std::nullopt, false},
                          Case{"me", std::vector<pf::SocialProfile>{}, false}}) {
        reached.clear();
        Sim::instance().sendGraphAnswer(c.path, c.people);
        EXPECT_EQ(reached, c.reaches ? Names{"Ann"} : Names{}) << c.path;
    }
    // Without a callback an answer goes nowhere.
    Facebook::profileCallBack = nullptr;
    // Nothing is expected afterwards; the check is that the call returns with no callback set.
    Sim::instance().sendGraphAnswer("me", people);
}

TEST_F(SocialTest, OnAnUnsupportedDeviceNothingStarts) {
    Sim::instance().setSupported(false);
    EXPECT_FALSE(Facebook::instance().init());
    EXPECT_FALSE(Facebook::instance().isSupported());
    EXPECT_FALSE(Facebook::instance().isInited);
    APIManager::instance().init();
    drain();
    // The hub comes up without social sharing. Its guard is open from here on, so the silence of
    // the calls below comes from the missing support.
    ASSERT_TRUE(APIManager::isInitialized());
    Facebook::instance().autoLoginAndWallPost(record("unsupported"));
    Facebook::instance().requestFacebookProfile();
    Facebook::instance().postTweet("unsupported");
    drain();
    EXPECT_TRUE(Sim::instance().appIds().empty());
    EXPECT_TRUE(Sim::instance().logins().empty());
    EXPECT_TRUE(dialogs().empty());
    EXPECT_TRUE(Sim::instance().graphRequests().empty());
    // Support can come and go at run time; the screens ask before each share.
    Sim::instance().setSupported(true);
    // isSupported() follows the device at the moment of the call, not the answer that init() got
    // earlier.
    EXPECT_TRUE(Facebook::instance().isSupported());
}

TEST_F(SocialTest, TheTweetSheetLogsItsOutcome) {
    startHub();
    struct Case {
        pf::TweetOutcome outcome;
        std::string line;
    };
    for (const Case& c : {Case{pf::TweetOutcome::Finished, "Twitter dialog finished."},
                          Case{pf::TweetOutcome::Failed, "Twitter dialog failed."},
                          Case{pf::TweetOutcome::Cancelled, "Twitter dialog canceled."}}) {
        // Cleared in each round, so that a line from an earlier outcome cannot satisfy this one.
        pf::Log::clear();
        Sim::instance().setTweetOutcome(c.outcome);
        Facebook::instance().postTweet("Play Cupidore!");
        drain();
        EXPECT_TRUE(pf::Log::contains(c.line)) << c.line;
    }
    // Failed and cancelled sheets count as well: three opened, three recorded. Without a sheet the
    // fourth call leaves the count at 3.
    EXPECT_EQ(Sim::instance().tweets().size(), 3u);
    Sim::instance().setTweetSheetAvailable(false);
    Facebook::instance().postTweet("no sheet");
    drain();
    EXPECT_EQ(Sim::instance().tweets().size(), 3u);
}

TEST_F(SocialTest, AwkwardShareValuesArriveIntactInTheDialogAddress) {
    startHub();
    Sim::instance().setLoggedIn(true);
    // The loop below adds 32 bytes a round and stops at the first size of 6000 or more: 187 rounds
    // give 5984, the 188th gives 6016.
    std::string longComment;
    while (longComment.size() < 6000) longComment += "Love is \xE2\x9D\xA4 & \"forever\" = 100%? ";
    // The values hold characters with a meaning in an address: a raw & would start a new
    // parameter, # would end the query, % would begin an escape, and + may be read back as a
    // blank.
    WallPostDataVO data(R"(She said "yes" & he said 'oui')",
                        "Zo\xC3\xAB + J\xC3\xBCrgen: " + longComment, "#1/2",
                        "caption=with&symbols;", "line\nbreak");
    // The link has a query of its own. Left unencoded, its "&hl=en" would turn up as a tenth key
    // and fail the comparison of the nine keys below.
    data.navigateUrlLink =
        "https://play.google.com/store/apps/details?id=com.example.cupidoreplus&hl=en";
    data.imageLink = "https://files.example.com/games/cupidoreplus/180.jpg";
    Facebook::instance().autoLoginAndWallPost(data);
    ASSERT_EQ(dialogs().size(), 1u);

    const std::string& address = dialogs()[0].address;
    const std::string base = pf::SocialSdk::FEED_DIALOG_URL + "?";
    // Searching backwards from position 0 can match at the very start alone, so this is a "starts
    // with" test. The message is cut to 80 characters because the address runs to thousands.
    ASSERT_EQ(address.rfind(base, 0), 0u) << address.substr(0, 80);
    const std::string query = address.substr(base.size());
    EXPECT_EQ(query.find_first_of(" \"'\n#"), std::string::npos) << "every value is encoded";
    // Parsing also decodes, so the values can be compared with the raw fields, and it keeps the
    // order, so the key list checks the order too.
    const auto params = pf::MeasurementHit::parse(query);
    Names keys;
    for (const auto& [k, v] : params) keys.push_back(k);
    EXPECT_EQ(keys, (Names{"app_id", "display", "name", "caption", "message", "description", "link",
                           "picture", "redirect_uri"}));
    auto value = [&](const std::string& key) {
        for (const auto& [k, v] : params) {
            if (k == key) return v;
        }
        // Tells a missing key from an empty value. The explicit std::string is needed because all
        // returns of the lambda must deduce the same type.
        return std::string("<absent>");
    };
    EXPECT_EQ(value("app_id"), QuentaConfig::FACEBOOK_APP_ID);
    EXPECT_EQ(value("name"), data.title);
    EXPECT_EQ(value("caption"), data.caption);
    EXPECT_EQ(value("message"), data.message);
    EXPECT_EQ(value("description"), data.info + " " + data.result);
    EXPECT_EQ(value("link"), *data.navigateUrlLink);
    EXPECT_EQ(value("picture"), *data.imageLink);

    // An iOS record without a link leaves the link out rather than sending an empty one.
    WallPostDataVO ios = record("ios");
    ios.navigateUrlLink = "";
    Facebook::instance().autoLoginAndWallPost(ios);
    EXPECT_EQ(dialogs().back().address.find("link="), std::string::npos);
}

TEST_F(SocialTest, TheDriversSocialCommands) {
    auto& sim = Sim::instance();
    struct Case {
        std::string args;
        bool ok;
    };
    // The whole argument text has to match: an extra word, as in "login ok twice", or an answer
    // left out, as in "login", is refused.
    for (const Case& c :
         {Case{"supported", true}, Case{"unsupported", true}, Case{"login ok", true},
          Case{"login cancel", true}, Case{"login fail", true}, Case{"login", false},
          Case{"login maybe", false}, Case{"supported now", false}, Case{"", false},
          Case{"login ok twice", false}}) {
        EXPECT_EQ(sim.socialCommand(c.args).ok, c.ok) << c.args;
    }
    sim.socialCommand("unsupported");
    EXPECT_FALSE(sim.supported());
    sim.socialCommand("supported");
    EXPECT_TRUE(sim.supported());
    ASSERT_NE(pf::automation::findCommand("social"), nullptr);
}

}  // namespace

namespace {

// Where the system has a share sheet, a result's share goes there with its card and link, and
// the social hit "share_sheet" says how it ended; no wall post besides. Without one the card
// is saved and the wall post follows.
TEST_F(SocialTest, AShareSheetTakesTheCardAndLinkAndItsOutcomeIsASocialHit) {
    startHub();
    // Logged in, a stray wall post would open its dialog at once and be caught below; logged out,
    // it would hide behind a login.
    Sim::instance().setLoggedIn(true);
    ShareCardVO card;
    card.png = std::make_shared<const std::string>("\x89PNG card");
    card.fileName = "cupidore-name-73.png";
    card.namesLink = "https://example.com/?names=abc,abd";
    for (auto [outcome, name] : {std::pair{pf::ShareOutcome::Shared, "shared"},
                                 std::pair{pf::ShareOutcome::Cancelled, "cancelled"}}) {
        Sim::instance().setShareSheet(outcome);
        Facebook::instance().shareResult(record("Your names match 73%", "infoGreat!"), card);
        drain();
        EXPECT_TRUE(pf::Log::contains(std::string("Share sheet: ") + name));
    }
    ASSERT_EQ(Sim::instance().shareSheets().size(), 2u);
    const auto& sheet = Sim::instance().shareSheets()[0];
    EXPECT_EQ(sheet.title, "Your names match 73%");
    // The sheet gets the info as it stands, without the blank that the wall post's description
    // puts after it.
    EXPECT_EQ(sheet.text, "infoGreat!");
    EXPECT_EQ(sheet.link, card.namesLink);
    EXPECT_EQ(sheet.fileName, card.fileName);
    // Compares the pointers, not the bytes: the sheet shares the card's buffer instead of copying
    // it.
    EXPECT_EQ(sheet.png, card.png);
    EXPECT_TRUE(dialogs().empty()) << "no wall post besides the sheet";
    const auto hits = pf::Files::readDataFile(pf::GoogleAnalyticsSdk::QUEUE_FILE);
    ASSERT_TRUE(hits);
    for (const char* outcome : {"shared", "cancelled"}) {
        EXPECT_NE(hits->find(std::string("sa=") + outcome), std::string::npos) << *hits;
    }
    EXPECT_NE(hits->find("sn=share_sheet"), std::string::npos) << *hits;

    // A picture test's share without a names link offers the record's own link.
    card.namesLink.clear();
    Facebook::instance().shareResult(record("Your palms match 50%"), card);
    drain();
    EXPECT_EQ(Sim::instance().shareSheets().back().link, QuentaConfig::FACEBOOK_CLICK_LINK_ANDROID);

    // No share sheet (the desktop): the card goes to the pictures folder, then the wall post.
    Sim::instance().setShareSheet(std::nullopt);
    // Sends the saved card into the test's own directory instead of the user's pictures folder.
    pf::PicturesFolder::setOverride((dataDir.path() / "Pictures").string());
    std::string saved;
    Facebook::instance().shareResult(record("Your names match 73%"), card,
                                     [&](const std::string& path) { saved = path; });
    drain();
    // Set back before the checks, so that a failed ASSERT cannot leave later tests with this
    // folder.
    pf::PicturesFolder::setOverride("");
    EXPECT_EQ(saved, (dataDir.path() / "Pictures" / card.fileName).string());
    EXPECT_TRUE(std::filesystem::exists(saved));
    // One in the whole test, so none of the three shares that went to a sheet opened a dialog.
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0].dialog.title, "Your names match 73%");
}

}  // namespace
