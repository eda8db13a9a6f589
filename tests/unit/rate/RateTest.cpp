// The rate model and our rate-prompt component across runs that keep their data folder: when
// it asks, what "Not now", "Rate It Now" and "Don't ask again" do, its dialog, unsupported
// platforms and kept counts that cannot be read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/services/core/APIManager.hpp"
#include "app/services/core/QuentaConfig.hpp"
#include "app/services/core/rate/RateModel.hpp"
#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/display/DisplayEngine.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/TextField.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/sdk/rate/RatePrompt.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using pf::RatePrompt;
// Drives the rate prompt through simulated runs on a clock the tests move by hand, with a data
// folder that outlives each run. The fixture's run() resets the model, initializes it and counts a
// launch, so state passes from one run to the next only through the kept file. Tests then look at
// three places: the prompt's state in memory, the file as JSON, and the dialog on the engine's
// stage. Time is in seconds, and each test starts with its own folder, engine and clock. The last
// test goes through the service hub.
constexpr std::int64_t kDay = 24 * 60 * 60;
// Compared with whole log lines, so it must match the model's message letter for letter.
const std::string kUnsupported =
    "RateModel: the rate prompt is not supported on this platform (not Android or iOS)";

// Holds the clock, the data folder and a bare display engine, so the dialog can be found and
// tapped without the app.
class RateTest : public ::testing::Test {
protected:
    // The folder, clock and platform support are set before the model is reset and used, so no
    // test reads another's file or the system's time. The log is emptied too, since tests search
    // it for lines.
    void SetUp() override {
        pf::Log::setEcho(false);
        pf::Log::setCapture(true);
        pf::Log::clear();
        pf::Files::setDataDir(dataDir.string());
        RatePrompt::setClock([this] { return now; });
        RatePrompt::setSupported(true);
        RateModel::instance().resetForTests();
        // The app beneath: a root that takes touches everywhere.
        engine = std::make_unique<pf::DisplayEngine>(
            [] {
                auto root = std::make_shared<pf::Sprite>();
                root->addChild(std::make_shared<pf::Quad>(720.f, 1280.f));
                return root;
            },
            720.f, 1280.f, pf::Rect{0, 0, 720, 1280});
        engine->start();
    }
    // The clock's lambda captures this fixture, so it is taken out before the fixture goes. The
    // model is reset while the engine still lives, and the support flag and platform name are put
    // back because they are shared by the whole process.
    void TearDown() override {
        RateModel::instance().resetForTests();
        RatePrompt::setClock(nullptr);
        RatePrompt::setSupported(true);
        QuentaConfig::platform = "android";
        engine.reset();
        std::filesystem::remove_all(dataDir);
    }

    // One run of the app as far as the rate prompt goes: the hub's init and one launch.
    RatePrompt& run() {
        // Dropping the model's state first makes init read the kept file again, as a new start of
        // the app would.
        RateModel::instance().resetForTests();
        RateModel::instance().init();
        RateModel::instance().AppLaunch();
        return *RateModel::instance().prompt();
    }
    // With exceptions off, a missing or malformed file gives a discarded value instead of throwing
    // here. Indexing that value by name then throws, so a test that expects a count still fails.
    nlohmann::json kept() const {
        std::ifstream in(dataDir / RatePrompt::FILE_NAME);
        return nlohmann::json::parse(in, nullptr, false);
    }
    // The dialog is a child of the stage itself, not of the app's root. The result is null while
    // no dialog is up.
    std::shared_ptr<pf::DisplayObjectContainer> dialog() const {
        return std::dynamic_pointer_cast<pf::DisplayObjectContainer>(
            engine->stage()->getChildByName(RatePrompt::DIALOG_NAME));
    }
    // A tap is a press and a release at one point with no frame between them.
    void tapAt(float x, float y) {
        engine->stage()->processTouch(pf::TouchPhase::Began, x, y);
        engine->stage()->processTouch(pf::TouchPhase::Ended, x, y);
    }
    // Finds the part by name and taps its centre in canvas coordinates. A failed ASSERT leaves
    // only this helper, so the calling test carries on after it.
    void tapPart(const std::string& name) {
        auto view = dialog();
        ASSERT_TRUE(view) << "no dialog";
        auto part = view->getChildByName(name);
        ASSERT_TRUE(part) << name;
        const pf::Rect b = part->getBounds(nullptr);
        tapAt(b.x + b.width / 2, b.y + b.height / 2);
    }

    // Seconds, as read by the prompt's clock; a test lets days pass by adding to it.
    std::int64_t now = 1'700'000'000;
    test_support::TempDir folder{"cupidore-rate-"};
    // Taken from folder, which therefore has to be declared before it.
    const std::filesystem::path dataDir = folder.path();
    std::unique_ptr<pf::DisplayEngine> engine;
};

TEST_F(RateTest, AsksOnlyOnceTheConditionsAreMetAndNotNowStartsTheCountingAgain) {
    // The first runs count their launches and do not ask: not enough days yet.
    for (int launches = 1; launches <= 3; ++launches) {
        RatePrompt& prompt = run();
        EXPECT_EQ(prompt.state().launches, launches);
        EXPECT_FALSE(prompt.isShowing());
        EXPECT_FALSE(prompt.autoPrompt());
        // Half a day, 43,200 seconds, so the three launches fall at 0, 0.5 and 1 day after the
        // first use.
        now += kDay / 2;
    }
    EXPECT_EQ(kept()["launches"], 3);

    // Two days after the first use the conditions are met: reset, automatic prompting on and
    // exactly two more launches, at the second of which the prompt asks.
    now += kDay;
    // The loop left the clock at 1.5 days and one more makes 2.5, so this run is the first past
    // the waiting time.
    RatePrompt& due = run();
    EXPECT_TRUE(due.autoPrompt());
    // The three launches counted so far are gone: the reset takes 3 to 0, and two new ones make 2.
    EXPECT_EQ(due.state().launches, 2);
    EXPECT_EQ(kept()["launches"], 2);
    EXPECT_EQ(due.promptsShown(), 1);
    ASSERT_TRUE(dialog());
    // Later children are drawn above earlier ones, so the last index means on top of everything.
    EXPECT_EQ(engine->stage()->getChildIndex(dialog().get()), engine->stage()->numChildren() - 1)
        << "above the app";
    std::vector<std::string> texts;
    // The title and message are text fields directly in the dialog, while a button's caption lies
    // one level down, so both levels are read in child order.
    for (const auto& child : dialog()->children()) {
        if (auto tf = std::dynamic_pointer_cast<pf::TextField>(child)) texts.push_back(tf->text());
        if (auto button = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(child)) {
            for (const auto& part : button->children()) {
                if (auto tf = std::dynamic_pointer_cast<pf::TextField>(part))
                    texts.push_back(tf->text());
            }
        }
    }
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Rate Cupidore", "Please take the time to rate our game.",
                                        "Rate It Now", "Not now", "Don't ask again"}));

    // "Not now": the counting starts again.
    tapPart(RatePrompt::LATER_NAME);
    EXPECT_FALSE(dialog());
    EXPECT_EQ(kept()["launches"], 0);
    // The clock stands still after "Not now", so launches alone bring the prompt back: 0 after the
    // answer, 1 in this run without a prompt, 2 in the next with one.
    RatePrompt& afterLater = run();
    EXPECT_EQ(afterLater.state().launches, 1);
    EXPECT_EQ(afterLater.promptsShown(), 0);
    RatePrompt& again = run();
    EXPECT_EQ(again.promptsShown(), 1) << "the prompt comes back once the conditions are met again";
    EXPECT_EQ(again.state().launches, 2);

    // "Rate It Now": this version is rated, and a run records its one launch only.
    tapPart(RatePrompt::RATE_NAME);
    EXPECT_EQ(kept()["ratedVersion"], "1.0.0");
    now += 30 * kDay;
    for (int i = 1; i <= 3; ++i) {
        RatePrompt& rated = run();
        // The count goes 3, 4, 5. A run that found the conditions met would have reset it and
        // shown 2 instead.
        EXPECT_EQ(rated.state().launches, 2 + i);
        EXPECT_FALSE(rated.autoPrompt());
        EXPECT_EQ(rated.promptsShown(), 0);
    }
}

// A full-size listener beneath the dialog, and later one put above it, count the touches that get
// past the dialog.
TEST_F(RateTest, WhileTheDialogIsUpTouchesReachOnlyIt) {
    int appTouches = 0;
    auto sub = engine->root()->addEventListener(pf::DisplayEvents::TOUCH, [&](pf::Event& e) {
        // Only the end of a touch is counted, so one tap adds one.
        if (e.as<pf::TouchEvent>()->phase() == pf::TouchPhase::Ended) ++appTouches;
    });
    // Shows that the listener works before the dialog is up; otherwise a count that stays put
    // would prove nothing.
    tapAt(10, 10);
    ASSERT_EQ(appTouches, 1);
    RateModel::instance().init();
    RateModel::instance().showRatingDialog();
    ASSERT_TRUE(dialog());
    // Something put above it later (an advert layer, say) goes back beneath by the next frame.
    auto later = std::make_shared<pf::Quad>(720.f, 1280.f);
    // release() lets go of the subscription without ending it, so the listener stays attached
    // after the temporary is gone.
    later
        ->addEventListener(pf::DisplayEvents::TOUCH,
                           [&](pf::Event& e) {
                               if (e.as<pf::TouchEvent>()->phase() == pf::TouchPhase::Ended)
                                   ++appTouches;
                           })
        .release();
    engine->stage()->addChild(later);
    // The order is put right during a frame, so one has to run between adding the layer and
    // checking the index.
    engine->advance(1.0 / 60);
    EXPECT_EQ(engine->stage()->getChildIndex(dialog().get()), engine->stage()->numChildren() - 1);
    tapAt(10, 10);
    tapAt(360, 1270);
    // Still the one tap from before the dialog: neither the corner nor the bottom edge let a touch
    // through.
    EXPECT_EQ(appTouches, 1);
    EXPECT_TRUE(RateModel::instance().prompt()->isShowing());
    RateModel::instance().showRatingDialog();
    EXPECT_EQ(RateModel::instance().prompt()->promptsShown(), 1) << "one dialog at a time";
    tapPart(RatePrompt::NEVER_NAME);
    EXPECT_FALSE(dialog());
    tapAt(10, 10);
    // With the dialog closed the same point counts again, this time through the layer added later,
    // which now lies on top.
    EXPECT_EQ(appTouches, 2);
}

// Three versions of the app in turn share one data folder. A rating binds only the version it was
// given for, while a refusal carries over to later ones. Each stage makes its own RatePrompt, so
// what it knows of the stage before comes from the kept file.
TEST_F(RateTest, NeverHoldsForEveryVersionWhileANewVersionCountsAfresh) {
    pf::RatePromptSetup setup;
    setup.appId = "com.example.cupidoreplus";
    setup.daysUntilPrompt = 2;
    setup.launchesUntilPrompt = 2;
    setup.appVersion = "1.0.0";
    {
        RatePrompt prompt;
        prompt.setup(setup);
        prompt.appLaunched();
        prompt.appLaunched();
        // Two launches and three days reach both limits of 2, so the conditions hold until the
        // rating ends them.
        now += 3 * kDay;
        EXPECT_TRUE(prompt.conditionsMet());
        prompt.showPrompt();
        prompt.choose(RatePrompt::Choice::Rate);
        EXPECT_TRUE(prompt.ratedCurrentVersion());
        EXPECT_FALSE(prompt.conditionsMet());
    }
    setup.appVersion = "1.1.0";
    {
        RatePrompt prompt;
        prompt.setup(setup);
        EXPECT_FALSE(prompt.ratedCurrentVersion()) << "the rating was for the old version";
        EXPECT_EQ(prompt.state().launches, 0);
        // The clock already stands three days past the start, and the new version takes that
        // moment as its first use.
        EXPECT_EQ(prompt.state().firstUse, now) << "the new version counts from now";
        prompt.appLaunched();
        prompt.appLaunched();
        // The launches are enough but no time has passed, and both limits must be reached.
        EXPECT_FALSE(prompt.conditionsMet());
        // Exactly two days, to show that reaching the limit is enough.
        now += 2 * kDay;
        EXPECT_TRUE(prompt.conditionsMet());
        prompt.showPrompt();
        prompt.choose(RatePrompt::Choice::Never);
    }
    setup.appVersion = "2.0.0";
    RatePrompt prompt;
    prompt.setup(setup);
    prompt.appLaunched();
    prompt.appLaunched();
    // Ten days and two launches would satisfy both limits, so only the kept refusal holds the
    // prompt back.
    now += 10 * kDay;
    EXPECT_FALSE(prompt.conditionsMet()) << "never means never";
}

TEST_F(RateTest, KeptCountsThatCannotBeReadAreReplacedWithALogLine) {
    // Text that is no JSON, an empty file, an array, an object without its fields, a launch count
    // of the wrong type, a negative count, and bytes that are not valid UTF-8. The fifth and sixth
    // are well-formed JSON, so the fields have to be checked as well as the syntax.
    const std::vector<std::string> corrupt = {
        "garbage",
        "",
        "[1,2,3]",
        "{}",
        R"({"version":"1.0.0","firstUse":1,"launches":"3","events":0,"remindFrom":0,"ratedVersion":"","declined":false})",
        R"({"version":"1.0.0","firstUse":1,"launches":-4,"events":0,"remindFrom":0,"ratedVersion":"","declined":false})",
        std::string(4096, '\xFF'),
    };
    for (const std::string& content : corrupt) {
        pf::Log::clear();
        std::filesystem::create_directories(dataDir);
        // The stream is a temporary and closes at the end of the statement, so the whole content
        // is on disk before the run reads it.
        std::ofstream(dataDir / RatePrompt::FILE_NAME, std::ios::binary) << content;
        RatePrompt& prompt = run();
        EXPECT_TRUE(pf::Log::contains(
            "RatePrompt: the kept counts are corrupt or unreadable; starting afresh"))
            << content.substr(0, 40);
        // Nothing of the bad file is used: the count starts at 0 and this launch makes it 1.
        EXPECT_EQ(prompt.state().launches, 1);
        EXPECT_EQ(kept()["launches"], 1) << "a fresh file replaces it";
    }
    // A folder in its place: nothing can be kept, but the run goes on and counts in memory.
    std::filesystem::remove(dataDir / RatePrompt::FILE_NAME);
    // A folder under the file's own name can be neither read nor written as a file, which makes
    // both directions fail.
    std::filesystem::create_directories(dataDir / RatePrompt::FILE_NAME);
    pf::Log::clear();
    RatePrompt& prompt = run();
    EXPECT_TRUE(pf::Log::contains("starting afresh"));
    EXPECT_EQ(prompt.state().launches, 1);
}

// Goes through the model but reads the prompt's state, to show that each call is passed on.
TEST_F(RateTest, TheOtherOperationsReachTheComponent) {
    auto& model = RateModel::instance();
    model.init();
    model.incrementEventCounter();
    model.incrementEventCounter();
    EXPECT_EQ(model.prompt()->state().events, 2);
    model.AppLaunch();
    model.resetRatePrompt();
    // A reset clears launches and events alike, and shows no dialog.
    EXPECT_EQ(model.prompt()->state().launches, 0);
    EXPECT_EQ(model.prompt()->state().events, 0);
    EXPECT_FALSE(model.prompt()->isShowing());
    // Both counts are 0 at this point, so the dialog owes nothing to the conditions.
    model.showRatingDialog();
    EXPECT_TRUE(model.prompt()->isShowing()) << "on demand, whatever the conditions";
}

// Support needs both the platform name and the component's own flag. The first round has an
// unknown name with the flag on, the second a known name with the flag off, and either one alone
// is enough to refuse.
TEST_F(RateTest, UnsupportedPlatformsLogTheirLineAndDoNothing) {
    for (const bool platformKnown : {false, true}) {
        RateModel::instance().resetForTests();
        QuentaConfig::platform = platformKnown ? "android" : "windows";
        RatePrompt::setSupported(platformKnown ? false : true);
        pf::Log::clear();
        auto& model = RateModel::instance();
        model.init();
        model.AppLaunch();
        model.incrementEventCounter();
        model.showRatingDialog();
        model.resetRatePrompt();
        int lines = 0;
        // Each line equal to the message adds 1, so the five calls above must have logged it once
        // each.
        for (const auto& line : pf::Log::lines()) lines += line == kUnsupported;
        EXPECT_EQ(lines, 5);
        // No prompt is made, so callers on such a platform get null here.
        EXPECT_EQ(model.prompt(), nullptr);
        EXPECT_FALSE(dialog());
        EXPECT_FALSE(std::filesystem::exists(dataDir / RatePrompt::FILE_NAME));
    }
}

// The hub counts one launch per run once it has read its configuration, and none without it.
TEST_F(RateTest, TheHubCountsALaunchOnlyWhenItStarts) {
    // Resets the hub, points it at an install folder and starts it, then runs the main-thread
    // queue until the work is done.
    auto startHub = [&](const std::string& installDir) {
        APIManager::resetForTests();
        pf::Files::setInstallDir(installDir);
        QuentaConfig::JSON_INTERNET_URL = "";
        APIManager::instance().init();
        auto& queue = pf::MainThreadQueue::instance();
        // The workers' pending jobs and the results already queued must both be gone. The pass
        // limit ends the wait, after at least two seconds, if they never are.
        for (int i = 0; i < 20000 && (queue.pendingWork() > 0 || queue.size() > 0); ++i) {
            queue.drain();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    };
    const test_support::TempDir broken("cupidore-rate-install-");
    // The configuration is there but cannot be parsed, so the hub must not report itself as
    // started.
    std::ofstream(broken / "quentaConfig.json") << "{ not json";
    startHub(broken.string());
    EXPECT_FALSE(APIManager::isInitialized());
    EXPECT_EQ(RateModel::instance().prompt(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(dataDir / RatePrompt::FILE_NAME)) << "no launch counted";

    // The data folder stays the same across both starts, so the second adds to the first: 1, then
    // 2.
    for (int run = 1; run <= 2; ++run) {
        startHub(RATE_TEST_ASSETS);
        ASSERT_TRUE(APIManager::isInitialized());
        EXPECT_EQ(kept()["launches"], run);
    }
    // The fixture's own clean-up resets only the rate model, so the hub is reset here.
    APIManager::resetForTests();
}

}  // namespace
