// The screen manager with small test screens: revealing, waiting, stacked popups, the blocker.
#include <gtest/gtest.h>

#include "app/GameConfig.hpp"
#include "app/modules/screenmanager/controller/ScreenManager.hpp"
#include "platform/display/DisplayEngine.hpp"
#include "platform/display/Quad.hpp"

namespace {

// Records what the manager and the transitions do to it.
class TestScreen : public ScreenBase {
public:
    explicit TestScreen(std::string n, bool readyOnAdd = true, float w = 720, float h = 1280) {
        setName(std::move(n));
        addChild(std::make_shared<pf::Quad>(w, h));
        if (readyOnAdd) {
            _sub = addEventListener(pf::DisplayEvents::ADDED_TO_STAGE, [this](pf::Event& e) {
                if (e.target() == this) ready();
            });
        }
    }
    void ready() { contentReady(); }
    void didEnterScene() override { log.push_back(name() + ":enter"); }
    void didExitScene() override {
        log.push_back(name() + ":exit");
        removeFromParent();
    }
    static inline std::vector<std::string> log;

private:
    pf::Subscription _sub;
};

class ScreenManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestScreen::log.clear();
        GameConfig::RESOLUTION = {720, 1280};
        engine = std::make_unique<pf::DisplayEngine>([] { return std::make_shared<pf::Sprite>(); },
                                                     720, 1280, pf::Rect{0, 0, 720, 1280});
        engine->start();
        manager = std::make_unique<ScreenManager>();
        manager->setDisplay(*std::static_pointer_cast<pf::DisplayObjectContainer>(engine->root()));
    }
    void TearDown() override {
        manager.reset();
        engine.reset();
    }
    std::unique_ptr<pf::DisplayEngine> engine;
    std::unique_ptr<ScreenManager> manager;
};

}  // namespace

TEST_F(ScreenManagerTest, AScreenReadyOnAddIsRevealedWithinShow) {
    auto a = std::make_shared<TestScreen>("a");
    manager->show(a, 1, ScreenTransition::INSTANT);
    EXPECT_TRUE(a->visible());
    EXPECT_EQ(TestScreen::log,
              (std::vector<std::string>{"a:enter"}));  // the first screen has nothing to take away
    EXPECT_EQ(manager->transitionCount(), 0);
    auto b = std::make_shared<TestScreen>("b");
    manager->show(b, 1, ScreenTransition::INSTANT);
    EXPECT_EQ(TestScreen::log, (std::vector<std::string>{"a:enter", "a:exit", "b:enter"}));
    EXPECT_EQ(manager->baseLayer()->numChildren(), 1);
    EXPECT_EQ(manager->currentScreen(), b);
}

TEST_F(ScreenManagerTest, AScreenStaysHiddenUntilItsContentIsReady) {
    auto a = std::make_shared<TestScreen>("a", false);
    manager->show(a, 1, ScreenTransition::INSTANT);
    EXPECT_FALSE(a->visible());
    EXPECT_EQ(a->parent(), manager->baseLayer().get());
    EXPECT_TRUE(TestScreen::log.empty());
    a->ready();
    EXPECT_TRUE(a->visible());
    EXPECT_EQ(TestScreen::log, (std::vector<std::string>{"a:enter"}));
    // Shown again (the same object): one listener only, so one reveal per ready; the instant
    // change from itself to itself exits it (it removes itself) and enters it again.
    manager->show(a, 1, ScreenTransition::INSTANT);
    a->ready();
    EXPECT_EQ(std::count(TestScreen::log.begin(), TestScreen::log.end(), "a:enter"), 2);
}

TEST_F(ScreenManagerTest, AScreenReadyDuringATransitionWaitsForItsEnd) {
    auto a = std::make_shared<TestScreen>("a");
    manager->show(a, 1, ScreenTransition::FADE);  // from nothing: half the time
    EXPECT_EQ(manager->transitionCount(), 1);
    auto b = std::make_shared<TestScreen>("b");
    manager->show(b, 1, ScreenTransition::CROSS_FADE);
    // b is in the layer, on top and hidden, waiting for a's fade to end.
    EXPECT_TRUE(manager->hasWaitingTransition());
    EXPECT_FALSE(b->visible());
    EXPECT_EQ(manager->baseLayer()->getChildAt(1), b);
    for (int i = 0; i < 30; ++i) engine->advance(1.0 / 60);
    // a has entered; b's cross-fade (from a, the screen current when b was asked for) started.
    EXPECT_EQ(TestScreen::log, (std::vector<std::string>{"a:enter"}));
    EXPECT_FALSE(manager->hasWaitingTransition());
    EXPECT_TRUE(b->visible());
    EXPECT_EQ(manager->transitionCount(), 1);
    for (int i = 0; i < 60; ++i) engine->advance(1.0 / 60);
    EXPECT_EQ(TestScreen::log, (std::vector<std::string>{"a:enter", "a:exit", "b:enter"}));
    EXPECT_EQ(manager->transitionCount(), 0);
    EXPECT_EQ(manager->baseLayer()->numChildren(), 1);
}

TEST_F(ScreenManagerTest, ANullScreenIsAProgrammingError) {
    try {
        manager->show(nullptr);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "ScreenManager.show() :: screen parameter cannot be null");
    }
}

TEST_F(ScreenManagerTest, AnUnknownTransitionNeverCompletesAndHoldsLaterScreens) {
    auto a = std::make_shared<TestScreen>("a");
    manager->show(a, 1, "NoSuchTransition");
    EXPECT_EQ(manager->transitionCount(), 1);
    auto b = std::make_shared<TestScreen>("b");
    manager->show(b, 1, ScreenTransition::INSTANT);
    EXPECT_TRUE(manager->hasWaitingTransition());
    EXPECT_FALSE(b->visible());
}

TEST_F(ScreenManagerTest, StackedPopupsAndTheBlocker) {
    auto p1 = std::make_shared<TestScreen>("p1", false, 400, 300);
    auto p2 = std::make_shared<TestScreen>("p2", false, 200, 100);
    manager->showPopup(p1);
    EXPECT_TRUE(manager->windowLayer()->visible());
    // Centred on the canvas by its own size; entered at once.
    EXPECT_FLOAT_EQ(p1->x(), 160);
    EXPECT_FLOAT_EQ(p1->y(), 490);
    EXPECT_EQ(TestScreen::log, (std::vector<std::string>{"p1:enter"}));
    manager->showPopup(p2);
    EXPECT_FALSE(p1->visible());
    EXPECT_TRUE(p2->visible());
    manager->closePopUp();
    EXPECT_TRUE(p1->visible());
    EXPECT_EQ(manager->popupCount(), 1u);
    manager->showPopup(p2);
    // A touch that begins and ends on the darkened area closes them all, top first.
    TestScreen::log.clear();
    auto& stage = *engine->stage();
    stage.processTouch(pf::TouchPhase::Began, 10, 10);
    stage.processTouch(pf::TouchPhase::Ended, 10, 10);
    EXPECT_EQ(TestScreen::log, (std::vector<std::string>{"p2:exit", "p1:exit"}));
    EXPECT_EQ(manager->popupCount(), 0u);
    EXPECT_FALSE(manager->windowLayer()->visible());
    // Closing with nothing open changes nothing and keeps the layer hidden.
    manager->closePopUp();
    manager->closePopUp(true);
    EXPECT_FALSE(manager->windowLayer()->visible());
}

TEST_F(ScreenManagerTest, TheBlockerCoversTheCanvasAtSixtyPercent) {
    manager->showPopup(std::make_shared<TestScreen>("p", false, 100, 100));
    auto blocker = std::dynamic_pointer_cast<pf::Quad>(manager->windowLayer()->getChildAt(0));
    ASSERT_NE(blocker, nullptr);
    EXPECT_EQ(blocker->color(), 0x000000u);
    EXPECT_FLOAT_EQ(blocker->alpha(), 0.6f);
    EXPECT_FLOAT_EQ(blocker->width(), 720);
    EXPECT_FLOAT_EQ(blocker->height(), 1280);
    // A touch on the popup itself reaches the popup, not the blocker.
    auto& stage = *engine->stage();
    stage.processTouch(pf::TouchPhase::Began, 360, 640);
    stage.processTouch(pf::TouchPhase::Ended, 360, 640);
    EXPECT_EQ(manager->popupCount(), 1u);
}

TEST_F(ScreenManagerTest, AResizeRefitsTheViewPortAndTellsTheScreen) {
    auto a = std::make_shared<TestScreen>("a");
    manager->show(a, 1, ScreenTransition::INSTANT);
    engine->resized(1440, 2560);
    EXPECT_FLOAT_EQ(engine->viewPort().width, 1440);
    EXPECT_FLOAT_EQ(engine->viewPort().height, 2560);
    EXPECT_FLOAT_EQ(engine->stage()->stageWidth(), 720);  // the canvas stays
}
