// Game services on the simulated layer, set up as the driver's script would: sign-in that
// succeeds, is cancelled or fails, every operation while signed out, what each load logs, the
// outcomes of scores and achievements, a device without the service, and the manager's guard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/services/core/APIManager.hpp"
#include "app/services/core/gameservices/GameServicesManager.hpp"
#include "app/services/gameservices/GooglePlayGameServiceModel.hpp"
#include "platform/automation/Commands.hpp"
#include "platform/sdk/gameservices/GameServicesSimulator.hpp"
#include "tests/unit/services/ServicesTestSupport.hpp"

namespace {

using Model = GooglePlayGameServiceModel;
using Lines = std::vector<std::string>;

// Each test starts from a reset simulator and a recorder: the three event types listened to below
// land in `events` in the order they are sent, and other types leave no trace there. The model is
// left to the test to start, because some scripts have to be in place first.
class GameServicesTest : public svc::ServicesTest {
protected:
    void SetUp() override {
        svc::ServicesTest::SetUp();
        pf::GameServicesSdk::useSimulator(true);
        sim().reset();
        for (const auto& type :
             {Model::USER_SIGNED_IN, Model::USER_CANCELED_SIGN_IN, Model::SCORE_SUBMITTED}) {
            _subs.push_back(APIManager::dispatcher.addEventListener(
                type, [this](pf::Event& e) { events.push_back(e.type()); }));
        }
    }
    void TearDown() override {
        // The handlers capture `this` while the dispatcher is static, so the subscriptions go
        // first, before the model and the simulator are taken down.
        _subs.clear();
        model.reset();
        sim().reset();
        // The argument has three states: std::nullopt withdraws the choice made in SetUp instead
        // of forcing the simulator off.
        pf::GameServicesSdk::useSimulator(std::nullopt);
        svc::ServicesTest::TearDown();
    }
    static pf::GameServicesSimulator& sim() { return pf::GameServicesSimulator::instance(); }
    // A line of the driver's script.
    static void script(const std::string& args) {
        // The lookup and the outcome are checked with ASSERT, which leaves only this helper: after
        // a refused line the test is marked failed but runs on.
        const auto* handler = pf::automation::findCommand("gameservices");
        ASSERT_TRUE(handler);
        const auto outcome = (*handler)(args);
        ASSERT_TRUE(outcome.ok) << args << ": " << outcome.message;
    }
    // Kept out of SetUp because start() already looks at the device: "unsupported" has to be
    // scripted before this call to show in the log.
    void startModel() {
        model = std::make_shared<Model>();
        model->start();
    }
    // Needs startModel() first. The request goes out, is answered, and the answer arrives while
    // pumping. Log and events are then cleared so that a test sees only its own, but the
    // simulator's request list is not: "signIn" stays there at index 0.
    void signIn() {
        model->signIn();
        script("signin ok");
        svc::pumpUntilIdle();
        ASSERT_TRUE(model->checkSignedIn());
        pf::Log::clear();
        events.clear();
    }
    // The log from the first line equal to `from`, as many lines as `expected` has.
    static Lines linesFrom(const std::string& from, std::size_t count) {
        // The match is on the whole line and the first one counts. With 5 lines logged, a match at
        // index 3 and a count of 8, the end is min(5, 11) = 5 and two lines come back; without a
        // match the result is empty. Either way a comparison with the full expected list fails
        // instead of reading past the end.
        const auto& all = pf::Log::lines();
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i] == from)
                return Lines(all.begin() + i, all.begin() + std::min(all.size(), i + count));
        }
        return {};
    }

    // Null until startModel() runs; the manager's test leaves it null and uses an adapter of its
    // own.
    std::shared_ptr<Model> model;
    std::vector<std::string> events;

private:
    std::vector<pf::Subscription> _subs;
};

TEST_F(GameServicesTest, SignInThatSucceedsSendsTheEventAndNamesThePlayer) {
    startModel();
    // The first word is the player's id and the rest of the line the name, so a name may contain
    // spaces.
    script("player p-42 Ada Lovelace");
    model->signIn();
    // Both lines are there before anything is pumped: the request is logged at once, only its
    // answer comes later.
    EXPECT_EQ(linesFrom("Attempting to sign in...", 2),
              (Lines{"Attempting to sign in...", "Waiting for sign in response..."}));
    EXPECT_FALSE(model->checkSignedIn()) << "the answer has not come yet";
    script("signin ok");
    svc::pumpUntilIdle();
    // Comparing the whole list also rules out a second sign-in event or a cancel event.
    EXPECT_EQ(events, Lines{Model::USER_SIGNED_IN});
    EXPECT_GE(svc::logIndex("Player signed in! : p-42[Ada Lovelace]"), 0);
    EXPECT_TRUE(model->checkSignedIn());

    model->signOut();
    svc::pumpUntilIdle();
    EXPECT_EQ(linesFrom("Signing out.", 1), Lines{"Signing out."});
    EXPECT_GE(svc::logIndex("Player signed out!"), 0);
    EXPECT_FALSE(model->checkSignedIn());
}

TEST_F(GameServicesTest, OnlyASignInCancelledWithErrorIdZeroSendsTheCancelEvent) {
    startModel();
    const struct {
        const char* answer;
        Lines events;
        const char* logged;
    } cases[] = {
        {"signin cancel",
         {Model::USER_CANCELED_SIGN_IN},
         "ERROR: signIn: the user cancelled the sign-in"},
        {"signin fail 7", {}, "ERROR: signIn: the simulated sign-in failed"},
        {"signin fail 1", {}, "ERROR: signIn: the simulated sign-in failed"},
    };
    // One model goes through all the cases, so each refused sign-in must leave it able to try
    // again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        events.clear();
        pf::Log::clear();
        script(c.answer);  // decided before the sign-in starts
        model->signIn();
        svc::pumpUntilIdle();
        // For ids 7 and 1 the expected list is empty: those failures show only in the log.
        EXPECT_EQ(events, c.events);
        EXPECT_GE(svc::logIndex(c.logged), 0);
        EXPECT_FALSE(model->checkSignedIn());
    }
}

TEST_F(GameServicesTest, SignedOutEveryOperationLogsNotSignedInAndReachesNothing) {
    startModel();
    model->showAllLeaderboards("board");
    model->showAchievements();
    model->submitScore("board", 10);
    model->unlockAchievement("a");
    model->revealAchievement("a");
    model->incrementAchievement("a", 2);
    model->loadAchievements();
    model->loadLeaderboards();
    model->loadScores("board");
    EXPECT_FALSE(model->checkSignedIn());
    svc::pumpUntilIdle();
    // The nine operations log one line each and checkSignedIn() logs the tenth.
    EXPECT_EQ(svc::logCount("Not signed in!"), 10);
    EXPECT_EQ(pf::Log::lines().size(), 10u) << "nothing else is logged";
    EXPECT_TRUE(sim().requests().empty());
    EXPECT_TRUE(events.empty());
}

TEST_F(GameServicesTest, EachLoadLogsItsRecordsInOrder) {
    script("leaderboard b1 1 High scores");
    script("leaderboard b2 0 Fastest");
    script("score b1 900 1 p-1 Ann");
    script("score b1 450 2 p-2 Bob");
    // The numbers show in the log below: 0 0 0 0 reads as unlocked with no steps line, 1 1 3 10 as
    // not unlocked with 3 of 10 steps.
    script("achievement a1 0 0 0 0 First love");
    script("achievement a2 1 1 3 10 Ten tests");
    startModel();
    signIn();

    model->loadLeaderboards();
    svc::pumpUntilIdle();
    // One opening line, three for each of the two boards and one summary make 8. The summary puts
    // a comma after every name, the last included.
    EXPECT_EQ(linesFrom("Loading leaderboards metadata...", 8),
              (Lines{"Loading leaderboards metadata...", "Leaderboard ID:b1",
                     "Leaderboard Name: High scores", "Leaderboard Order: LARGER_IS_BETTER",
                     "Leaderboard ID:b2", "Leaderboard Name: Fastest",
                     "Leaderboard Order: SMALLER_IS_BETTER",
                     "Loaded leaderboards: High scores,Fastest,"}));

    model->loadScores("b1", 2, true, true);
    svc::pumpUntilIdle();
    // Four lines for each of the two scores between the opening and closing line: 1 + 2 * 4 + 1 =
    // 10.
    EXPECT_EQ(
        linesFrom("Loading high scores...", 10),
        (Lines{"Loading high scores...", "Score: 900 (900)", "Rank: 1(1)", "Player: Ann (id=p-1)",
               "Time: 1700000000000", "Score: 450 (450)", "Rank: 2(2)", "Player: Bob (id=p-2)",
               "Time: 1700000000000", "Loaded 2 scores for board b1"}));
    // The two flags of the call reach the service as "centred" and "force".
    EXPECT_EQ(sim().requests().back(), "loadScores b1 2 centred force");

    model->loadAchievements(true);
    svc::pumpUntilIdle();
    // The steps line appears only for the second achievement, so the records take 4 and 5 lines: 1
    // + 4 + 5 + 1 = 11.
    EXPECT_EQ(
        linesFrom("Loading achievements...", 11),
        (Lines{"Loading achievements...", "Name:First love (id=a1)", "Description:About First love",
               "Updated at:1700000000000", "Unlocked? YES", "Name:Ten tests (id=a2)",
               "Description:About Ten tests", "Updated at:1700000000000", "Unlocked? NO",
               "3 of 10 steps completed.", "Loaded 2 achievements!"}));
}

TEST_F(GameServicesTest, ScoresAndAchievementsReportTheirOutcomes) {
    startModel();
    signIn();
    model->submitScore("b1", 77, "tag");
    model->unlockAchievement("a1");
    model->incrementAchievement("a2", 3);
    model->revealAchievement("a3");
    model->showAchievements();
    svc::pumpUntilIdle();
    // Five operations were under way together, yet only the score sends one of the events listened
    // to.
    EXPECT_EQ(events, Lines{Model::SCORE_SUBMITTED});
    for (const char* line :
         {"Submitting score of 77 to leaderboard id b1", "Score 77 submitted to leaderboard b1",
          "Unlocking achievement id a1", "The achievement 'a1' was unlocked!",
          "Incrementing achievement a2 by 3...", "The achievement 'a2' incremented by 3 steps!",
          "Revealing achievement id a3", "The achievement 'a3' is revealed!",
          "Showing achievements...", "Games View dismissed."}) {
        EXPECT_GE(svc::logIndex(line), 0) << line;
    }
    // Index 0 holds the "signIn" of the helper.
    EXPECT_EQ(sim().requests().at(1), "submitScore b1 77 tag");

    events.clear();
    // The words after the operation are the error id and the message, which may contain spaces.
    script("fail submitScore 3 the board is closed");
    model->submitScore("b1", 78);
    svc::pumpUntilIdle();
    EXPECT_TRUE(events.empty()) << "a refused score sends nothing";
    EXPECT_GE(svc::logIndex("ERROR: submitScore: the board is closed"), 0);
}

TEST_F(GameServicesTest, ADeviceWithoutTheServiceSaysSoAndNothingReachesIt) {
    script("unsupported");
    startModel();
    EXPECT_GE(svc::logIndex(
                  "Google Play game services are not supported on this platform (not Android)."),
              0);
    model->signIn();
    model->submitScore("b1", 1);
    EXPECT_GE(svc::logIndex("Not signed in!"), 0);
    EXPECT_TRUE(sim().requests().empty());
}

TEST_F(GameServicesTest, TheManagerCallsOnlyTheCurrentPlatformsAdapterOnceTheHubIsUp) {
    auto& manager = APIManager::instance().gameServiceManager();
    auto adapter = std::make_shared<Model>();
    manager.registerModel("android", adapter);  // starts it
    manager.signIn();
    manager.submitScore("b1", 1);
    EXPECT_FALSE(manager.checkSignedIn());
    EXPECT_TRUE(sim().requests().empty()) << "nothing before the hub is initialised";
    // The adapter logs this line itself when asked to sign in, so its absence shows that the
    // manager held the call back.
    EXPECT_EQ(svc::logIndex("Attempting to sign in..."), -1);

    startHub();
    QuentaConfig::platform = "ios";
    manager.signIn();
    EXPECT_TRUE(sim().requests().empty()) << "no adapter for ios";
    QuentaConfig::platform = "android";
    manager.signIn();
    script("signin ok");
    svc::pumpUntilIdle();
    EXPECT_TRUE(manager.checkSignedIn());
    manager.submitScore("b1", 5);
    svc::pumpUntilIdle();
    // The list is complete: calls made before the hub was up or under "ios" were dropped, not kept
    // for later. The space at the end of the score's entry precedes an empty tag.
    EXPECT_EQ(sim().requests(), (Lines{"signIn", "submitScore b1 5 "}));
}

TEST_F(GameServicesTest, TheDriverCommandRefusesWhatItCannotRead) {
    const auto* handler = pf::automation::findCommand("gameservices");
    ASSERT_TRUE(handler);
    for (const char* bad : {"", "signin", "signin fail", "signin fail x", "score b1 x",
                            "achievement a1", "leaderboard", "fail", "dance"}) {
        // The handler is called directly because script() would fail the test on a refusal.
        EXPECT_FALSE((*handler)(bad).ok) << bad;
    }
}

}  // namespace
