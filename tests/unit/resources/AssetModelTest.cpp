// The permanent picture set through the asset model in a small context: the one loaded
// announcement, the pictures by name and prefix, and folders that cannot be loaded.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "app/GameConfig.hpp"
#include "app/modules/resources/controller/BootstrapResources.hpp"
#include "app/modules/resources/model/AssetEvent.hpp"
#include "app/modules/resources/model/AssetList.hpp"
#include "app/modules/resources/model/AssetModel.hpp"
#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/display/Stage.hpp"
#include "platform/mvc/Context.hpp"
#include "tests/support/TempDir.hpp"

namespace {

// Loads picture folders through the asset model and checks what it announces, logs and hands out.
// The fixture builds a small context on a bare stage, takes the model from its injector and
// listens for the loaded event, noting how things stood at that moment. Loading works in the
// background and reports through the main-thread queue, so load() keeps draining that queue until
// it is idle. The loaded flag, install folder and log are shared by the whole process, so they are
// set anew around each test.
class TestContext : public pf::Context {
public:
    using pf::Context::Context;
    // The bootstrap command is mapped before the base class starts up, so it is in place when
    // startup completes.
    void startup() override {
        commandMap().mapEvent<BootstrapResources>(STARTUP_COMPLETE, true);
        pf::Context::startup();
    }
};

// Holds the context and model for one test, and the observations made while the loaded event was
// being sent.
class AssetModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::Log::setEcho(false);
        pf::Log::setCapture(true);
        pf::Log::clear();
        // The flag outlives a test, so a value left over from an earlier load would hide a
        // failure.
        GameConfig::permanentAssetsLoaded = false;
        stage->addChild(root);
        context = pf::Context::create<TestContext>(root);
        model = context->injector().getInstance<AssetModel>();
        // The listener records the flag and the log during the event itself, because their order
        // relative to it cannot be told afterwards.
        _sub = context->eventDispatcher().addEventListener(
            AssetEvent::PERMANENT_ASSETS_LOADED, [this](pf::Event& e) {
                ++loadedEvents;
                flagWhileAnnounced = GameConfig::permanentAssetsLoaded;
                logLineBeforeEvent = pf::Log::contains("permanent assets loaded.");
                typed = e.as<AssetEvent>() != nullptr;
            });
    }
    // The listener goes before the model and the context it belongs to. The install folder is
    // pointed back at the shipped assets before the temporary one is removed, so it never names a
    // deleted folder.
    void TearDown() override {
        _sub.reset();
        model.reset();
        context.reset();
        GameConfig::permanentAssetsLoaded = false;
        pf::Files::setInstallDir(std::string(CUPIDORE_SOURCE_DIR) + "/assets");
        _folder.reset();
    }

    // Returns once the workers have nothing pending and the queue is empty, or after the pass
    // limit of at least 20 seconds. In that last case the checks in the test fail rather than the
    // helper.
    void load(const std::string& installDir) {
        pf::Files::setInstallDir(installDir);
        model->loadPermanentAssets();
        auto& q = pf::MainThreadQueue::instance();
        for (int i = 0; i < 20000 && (q.pendingWork() > 0 || q.size() > 0); ++i) {
            q.drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A last drain for anything queued as the loop ended.
        q.drain();
    }
    // An install folder of its own, with the given files (path below it, content).
    std::string installDirWith(const std::vector<std::pair<std::string, std::string>>& files) {
        // Replaces the folder of an earlier call, so a path returned before is no longer good.
        _folder.emplace("cupidore-assets-");
        _tempDir = _folder->path();
        for (const auto& [path, content] : files) {
            const auto full = _tempDir / path;
            std::filesystem::create_directories(full.parent_path());
            // Written in binary so that the bytes arrive unchanged; the temporary stream closes
            // before the next file is begun.
            std::ofstream(full, std::ios::binary) << content;
        }
        return _tempDir.string();
    }
    // Counts lines, not occurrences: a line that holds the text twice counts once.
    long linesContaining(const std::string& text) const {
        const auto& lines = pf::Log::lines();
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        });
    }

    std::shared_ptr<pf::Stage> stage = std::make_shared<pf::Stage>(720.0f, 1280.0f);
    std::shared_ptr<pf::Sprite> root = std::make_shared<pf::Sprite>();
    std::unique_ptr<TestContext> context;
    std::shared_ptr<AssetModel> model;
    int loadedEvents = 0;
    // Each starts at the opposite of what the tests expect, so a listener that never ran cannot
    // pass for a right result.
    bool flagWhileAnnounced = true, logLineBeforeEvent = false, typed = false;

private:
    pf::Subscription _sub;
    std::optional<test_support::TempDir> _folder;
    std::filesystem::path _tempDir;
};

}  // namespace

// Uses the real asset folder, so a picture renamed or dropped there makes this test fail.
TEST_F(AssetModelTest, TheShippedSetLoadsAndIsAnnouncedOnce) {
    EXPECT_EQ(model->getPermanentAsset(AssetList::HEART), nullptr);  // nothing before the loading
    load(std::string(CUPIDORE_SOURCE_DIR) + "/assets");
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_TRUE(typed);
    // The flag turns true only after the event has gone out, so a listener must not rely on it,
    // while the log line comes before the event.
    EXPECT_FALSE(flagWhileAnnounced);
    EXPECT_TRUE(logLineBeforeEvent);
    EXPECT_TRUE(GameConfig::permanentAssetsLoaded);
    EXPECT_EQ(linesContaining("permanent assets loaded."), 1);
    // The store's detailed lines are on.
    EXPECT_GT(linesContaining("AssetStore: atlas permanentassets/"), 0);

    for (const auto& name :
         {AssetList::CAMERA, AssetList::BUTTON, AssetList::CAMERA_NODE, AssetList::FF,
          AssetList::MF, AssetList::HEART, AssetList::MM, AssetList::PALM, AssetList::PALM_NODE,
          AssetList::TINY_HEART, AssetList::TOP_HEADER, AssetList::MASK, AssetList::GALLERY,
          AssetList::FACEBOOK, std::string("simpleButtonGreen"), std::string("simpleButtonGray"),
          std::string("options_switch_on")}) {
        // A picture is found by its bare name, without folder or extension, and carries that name
        // itself.
        auto t = model->getPermanentAsset(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->name(), name);
    }
    const auto frames = model->getPermanentAssets("Frame-");
    ASSERT_EQ(frames.size(), 60u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Numbers below 10 are padded, as in "Frame-07", so the order by name is also the order of
        // play: "Frame-09" comes before "Frame-10".
        EXPECT_EQ(frames[i]->name(), (i < 10 ? "Frame-0" : "Frame-") + std::to_string(i));
    }
    // An unknown name gives null and an unknown prefix an empty list; neither throws.
    EXPECT_EQ(model->getPermanentAsset("NoSuchPicture"), nullptr);
    EXPECT_TRUE(model->getPermanentAssets("NoSuch").empty());
}

TEST_F(AssetModelTest, AFolderThatCannotLoadIsLoggedWithItsPathAndNeverAnnounced) {
    // A valid description on its own, so the cases that use it can fail only because of the
    // picture.
    const std::string atlas = R"({"image": "permanentassets.png", "scale": 1.5,
                                  "regions": {"Mask": {"x": 0, "y": 0, "w": 4, "h": 4}}})";
    struct Case {
        const char* label;
        std::vector<std::pair<std::string, std::string>> files;
        std::string logged;
    };
    // One case for each stage that can fail: finding the folder, opening the picture, decoding it,
    // and parsing the description. The expected text names the file at fault, so the log tells
    // where to look.
    const Case cases[] = {
        {"no folder", {{"other/readme.txt", "x"}}, "nothing to load in permanentassets"},
        {"picture missing",
         {{"permanentassets/permanentassets.json", atlas}},
         "permanentassets/permanentassets.png"},
        {"picture corrupt",
         {{"permanentassets/permanentassets.json", atlas},
          {"permanentassets/permanentassets.png", "\x89PNG not really"}},
         "permanentassets/permanentassets.png"},
        {"description corrupt",
         {{"permanentassets/permanentassets.json", "{\"image\": "},
          {"permanentassets/permanentassets.png", "x"}},
         "permanentassets/permanentassets.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Cleared for each case, so a line from the case before cannot satisfy this one.
        pf::Log::clear();
        load(installDirWith(c.files));
        EXPECT_GT(linesContaining(c.logged), 0);
        // One model and listener serve all the cases, so this also shows that no earlier case
        // announced anything late.
        EXPECT_EQ(loadedEvents, 0);
        EXPECT_FALSE(GameConfig::permanentAssetsLoaded);
        EXPECT_EQ(linesContaining("permanent assets loaded."), 0);
        // The description names a Mask region, yet it is not handed out: a folder that fails
        // leaves no part of its set behind.
        EXPECT_EQ(model->getPermanentAsset(AssetList::MASK), nullptr);
    }
}
