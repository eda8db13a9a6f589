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
