#include <gtest/gtest.h>

#include "platform/display/Button.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TouchEvent.hpp"

using namespace pf;

namespace {
std::shared_ptr<Quad> quad(const std::string& name, float x, float y, float w, float h) {
    auto q = std::make_shared<Quad>(w, h);
    q->setName(name);
    q->setPosition(x, y);
    return q;
}
std::string hitName(Stage& s, float x, float y) {
    DisplayObject* o = s.hitTest({x, y});
    return o ? (o == &s ? "stage" : o->name()) : "none";
}
}  // namespace

TEST(HitTest, TopmostVisibleTouchableOverWholeBounds) {
    auto stage = std::make_shared<Stage>(720, 1280);
    auto below = quad("below", 0, 0, 100, 100);
    auto above = quad("above", 50, 50, 100, 100);
    stage->addChild(below);
    stage->addChild(above);
    EXPECT_EQ(hitName(*stage, 10, 10), "below");
    EXPECT_EQ(hitName(*stage, 60, 60), "above");
    // A fully transparent object still takes touches; invisible or untouchable ones do not.
    above->setAlpha(0);
    EXPECT_EQ(hitName(*stage, 60, 60), "above");
    above->setVisible(false);
    EXPECT_EQ(hitName(*stage, 60, 60), "below");
    above->setVisible(true);
    above->setTouchable(false);
    EXPECT_EQ(hitName(*stage, 60, 60), "below");
    EXPECT_EQ(hitName(*stage, 500, 500), "stage");
    // An untouchable container hides its whole subtree.
    auto box = std::make_shared<Sprite>();
    box->addChild(quad("inner", 400, 400, 50, 50));
    stage->addChild(box);
    EXPECT_EQ(hitName(*stage, 410, 410), "inner");
    box->setTouchable(false);
    EXPECT_EQ(hitName(*stage, 410, 410), "stage");
}

TEST(Touch, TheTargetOfTheBeganPhaseReceivesMovesAndEnd) {
    auto stage = std::make_shared<Stage>(720, 1280);
    auto a = quad("a", 0, 0, 100, 100);
    auto b = quad("b", 200, 0, 100, 100);
    stage->addChild(a);
    stage->addChild(b);
    std::vector<std::string> seen;
    auto record = [&](const std::string& who) {
        return [&, who](Event& e) {
            auto* t = e.as<TouchEvent>();
            seen.push_back(who + std::to_string(static_cast<int>(t->phase())));
        };
    };
    auto sa = a->addEventListener(DisplayEvents::TOUCH, record("a"));
    auto sb = b->addEventListener(DisplayEvents::TOUCH, record("b"));
    auto ss = stage->addEventListener(DisplayEvents::TOUCH,
                                      record("stage"));  // bubbling reaches the stage
    stage->processTouch(TouchPhase::Began, 10, 10);
    stage->processTouch(TouchPhase::Moved, 250, 10);
    stage->processTouch(TouchPhase::Ended, 250, 10);
    EXPECT_EQ(seen, (std::vector<std::string>{"a0", "stage0", "a1", "stage1", "a2", "stage2"}));
    // A move or end without a began touch goes nowhere.
    seen.clear();
    stage->processTouch(TouchPhase::Ended, 250, 10);
    EXPECT_TRUE(seen.empty());
}

TEST(Touch, ButtonTriggersWhenTheTouchEndsOnIt) {
    auto stage = std::make_shared<Stage>(720, 1280);
    auto tex = std::make_shared<Texture>(TextureData::blank(100, 50));
    auto button = std::make_shared<Button>(tex);
    button->setPosition(100, 100);
    stage->addChild(button);
    int triggered = 0;
    auto s = button->addEventListener(DisplayEvents::TRIGGERED, [&](Event&) { ++triggered; });
    stage->processTouch(TouchPhase::Began, 150, 120);
    EXPECT_NE(button->image()->parent()->scaleX(), 1.0f);  // shrinks while pressed
    stage->processTouch(TouchPhase::Ended, 150, 120);
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(button->image()->parent()->scaleX(), 1.0f);
    // Dragged far away before lifting: no trigger.
    stage->processTouch(TouchPhase::Began, 150, 120);
    stage->processTouch(TouchPhase::Moved, 600, 900);
    stage->processTouch(TouchPhase::Ended, 600, 900);
    EXPECT_EQ(triggered, 1);
    // A button that takes the touch but is disabled does nothing.
    button->setEnabled(false);
    stage->processTouch(TouchPhase::Began, 150, 120);
    stage->processTouch(TouchPhase::Ended, 150, 120);
    EXPECT_EQ(triggered, 1);
}

namespace {
std::string targetName(Stage& s, float x, float y) {
    DisplayObject* o = s.touchTargetAt({x, y});
    return o ? (o == &s ? "stage" : o->name()) : "none";
}
}  // namespace

TEST(HitArea, GrowsAroundSmallControlsAndTheNearerWinsWhereTwoMeet) {
    auto stage = std::make_shared<Stage>(720, 1280);
    // Two 40-high controls 30 apart, each taking touches on at least 80 square and 20 beyond.
    auto upper = quad("upper", 100, 100, 200, 40);
    auto lower = quad("lower", 100, 170, 200, 40);
    for (const auto& c : {upper, lower}) {
        c->setHitArea(HitArea{80, 80, 20});
        stage->addChild(c);
    }
    EXPECT_EQ(upper->hitRect(), (Rect{80, 80, 240, 80}));
    struct Case {
        float x, y;
        const char* target;
    };
    for (const Case c :
         {Case{200, 120, "upper"}, Case{200, 85, "upper"},   // drawn, grown above
          Case{85, 120, "upper"},                            // grown beside
          Case{200, 150, "upper"}, Case{200, 160, "lower"},  // the gap: nearer
          Case{200, 155, "lower"},                           // equally near: the one drawn above
          Case{200, 228, "lower"}, Case{200, 235, "stage"}, Case{70, 120, "stage"}}) {
        EXPECT_EQ(targetName(*stage, c.x, c.y), c.target) << c.x << ", " << c.y;
    }
    // A touch that ends in the grown area counts as ending on the control.
    int taps = 0;
    auto sub = onTap(*upper, [&] { ++taps; });
    stage->processTouch(TouchPhase::Began, 200, 85);
    stage->processTouch(TouchPhase::Ended, 200, 86);
    EXPECT_EQ(taps, 1);
}

TEST(HitArea, ReachesNoFurtherThanWhatIsDrawnAboveIt) {
    auto stage = std::make_shared<Stage>(720, 1280);
    auto button = std::make_shared<Button>(nullptr);
    button->setName("button");
    button->addChild(quad("face", 0, 0, 100, 40));
    button->setPosition(100, 100);
    button->setHitArea(HitArea{80, 80, 20});
    stage->addChild(button);
    // On what is drawn, the part under the finger; beside it, the control itself.
    EXPECT_EQ(targetName(*stage, 150, 120), "face");
    EXPECT_EQ(targetName(*stage, 150, 90), "button");
    // A cover drawn above (a popup's blocker) takes every touch, the grown area's included.
    auto cover = quad("cover", 0, 0, 720, 1280);
    stage->addChild(cover);
    EXPECT_EQ(targetName(*stage, 150, 90), "cover");
    EXPECT_EQ(targetName(*stage, 150, 120), "cover");
    // A control drawn above the cover reaches beyond its edges over it.
    auto close = quad("close", 600, 20, 60, 60);
    close->setHitArea(HitArea{80, 80, 20});
    stage->addChild(close);
    EXPECT_EQ(targetName(*stage, 590, 50), "close");
    close->setVisible(false);
    EXPECT_EQ(targetName(*stage, 590, 50), "cover");
}
