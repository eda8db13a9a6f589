// The eight transition kinds on small test screens: set-up, eased movement, the frame of the
// old screen's exit and the new one's entry, and the completion; then the circle kind through
// the real screen manager.
#include <gtest/gtest.h>

#include <functional>

#include "app/modules/screenmanager/controller/ScreenManager.hpp"
#include "app/modules/screenmanager/transitions/CircleTransitionParams.hpp"
#include "app/modules/screenmanager/transitions/ScreenTransition.hpp"
#include "platform/device/MotionPreference.hpp"
#include "tests/unit/transitions/TransitionTestScreens.hpp"

using namespace transitiontest;

namespace {

enum class Who { Old, New };
enum class Prop { Alpha, X, Y };

// The value of one property of one screen at the end of a frame.
struct Probe {
    int frame;
    Who who;
    Prop prop;
    float value;
};

struct KindCase {
    const char* label;
    std::string type;
    bool withOld;
    std::vector<std::string> journal;
    std::vector<Probe> probes;
};

// Quadratic ease-out is 3/4 of the way at half the time. The view port is 1080 × 1920 and the
// screens 720 × 1280.
const KindCase kCases[] = {
    {"Fade",
     ScreenTransition::FADE,
     true,
     {"old:exit@30", "new:enter@60", "done@60"},
     {{0, Who::New, Prop::Alpha, 0},
      {15, Who::Old, Prop::Alpha, 0.25f},
      {30, Who::New, Prop::Alpha, 0},
      {45, Who::New, Prop::Alpha, 0.75f},
      {60, Who::New, Prop::Alpha, 1}}},
    {"FadeFromNothing",
     ScreenTransition::FADE,
     false,
     {"new:enter@30", "done@30"},
     {{0, Who::New, Prop::Alpha, 0},
      {15, Who::New, Prop::Alpha, 0.75f},
      {30, Who::New, Prop::Alpha, 1}}},
    {"CrossFade",
     ScreenTransition::CROSS_FADE,
     true,
     {"old:exit@60", "new:enter@60", "done@60"},
     {{0, Who::New, Prop::Alpha, 0},
      {30, Who::Old, Prop::Alpha, 0.25f},
      {30, Who::New, Prop::Alpha, 0.75f},
      {60, Who::Old, Prop::Alpha, 0},
      {60, Who::New, Prop::Alpha, 1}}},
    {"SlideRight",
     ScreenTransition::SLIDE_RIGHT,
     true,
     {"old:exit@60", "new:enter@60", "done@60"},
     {{0, Who::New, Prop::X, -720},
      {30, Who::Old, Prop::X, 810},
      {30, Who::New, Prop::X, -180},
      {60, Who::Old, Prop::X, 1080},
      {60, Who::New, Prop::X, 0}}},
    {"SlideLeft",
     ScreenTransition::SLIDE_LEFT,
     true,
     {"old:exit@60", "new:enter@60", "done@60"},
     {{0, Who::New, Prop::X, 1080},
      {30, Who::Old, Prop::X, -540},
      {30, Who::New, Prop::X, 270},
      {60, Who::Old, Prop::X, -720},
      {60, Who::New, Prop::X, 0}}},
    {"SlideUp",
     ScreenTransition::SLIDE_UP,
     true,
     {"old:exit@60", "new:enter@60", "done@60"},
     {{0, Who::New, Prop::Y, 1920},
      {30, Who::Old, Prop::Y, -960},
      {30, Who::New, Prop::Y, 480},
      {60, Who::Old, Prop::Y, -1280},
      {60, Who::New, Prop::Y, 0}}},
    {"SlideDown",
     ScreenTransition::SLIDE_DOWN,
     true,
     {"old:exit@60", "new:enter@60", "done@60"},
     {{0, Who::New, Prop::Y, -1280},
      {30, Who::Old, Prop::Y, 1440},
      {30, Who::New, Prop::Y, -320},
      {60, Who::Old, Prop::Y, 1920},
      {60, Who::New, Prop::Y, 0}}},
    {"SlideFromNothing",
     ScreenTransition::SLIDE_UP,
     false,
     {"new:enter@60", "done@60"},
     {{0, Who::New, Prop::Y, 1920}, {60, Who::New, Prop::Y, 0}}},
    {"Instant",
     ScreenTransition::INSTANT,
     true,
     {"old:exit@0", "new:enter@0", "done@0"},
     {{0, Who::Old, Prop::Alpha, 1}, {0, Who::New, Prop::Alpha, 1}}},
    // Given 1 s, but the circle waits the parameters' 0.5 s; the old screen is left alone until it
    // exits.
    {"Circle",
     ScreenTransition::CIRCLE,
     true,
     {"CircleTransitionEvent_Close(144,300)@0", "old:exit@30", "new:enter@30",
      "CircleTransitionEvent_Open(144,300)@30", "done@30"},
     {{0, Who::New, Prop::Alpha, 0},
      {29, Who::New, Prop::Alpha, 0},
      {29, Who::Old, Prop::Alpha, 1},
      {29, Who::Old, Prop::X, 0},
      {30, Who::New, Prop::Alpha, 1}}},
    {"CircleFromNothing",
     ScreenTransition::CIRCLE,
     false,
     {"CircleTransitionEvent_Close(144,300)@0", "new:enter@30",
      "CircleTransitionEvent_Open(144,300)@30", "done@30"},
     {{29, Who::New, Prop::Alpha, 0}, {30, Who::New, Prop::Alpha, 1}}},
};

// With less motion asked for, the moving kinds dissolve, linearly, over the time after which
// they would swap the screens, and the circle overlay is never asked to move. Without a
// device to take a still with (as here), the old screen itself fades out over the new one.
const KindCase kReducedCases[] = {
    {"Circle",
     ScreenTransition::CIRCLE,
     true,
     {"old:exit@30", "new:enter@30", "done@30"},
     {{0, Who::New, Prop::Alpha, 1},
      {15, Who::Old, Prop::Alpha, 0.5f},
      {15, Who::Old, Prop::X, 0},
      {30, Who::New, Prop::Alpha, 1}}},
    {"CircleFromNothing",
     ScreenTransition::CIRCLE,
     false,
     {"new:enter@30", "done@30"},
     {{0, Who::New, Prop::Alpha, 1}, {30, Who::New, Prop::Alpha, 1}}},
    {"SlideLeft",
     ScreenTransition::SLIDE_LEFT,
     true,
     {"old:exit@60", "new:enter@60", "done@60"},
     {{30, Who::Old, Prop::Alpha, 0.5f},
      {30, Who::Old, Prop::X, 0},
      {30, Who::New, Prop::X, 0},
      {60, Who::New, Prop::Alpha, 1}}},
    {"SlideDown",
     ScreenTransition::SLIDE_DOWN,
     true,
     {"old:exit@60", "new:enter@60", "done@60"},
     {{30, Who::Old, Prop::Alpha, 0.5f}, {30, Who::New, Prop::Y, 0}}},
    // Kinds that do not move stay as they are.
    {"CrossFade",
     ScreenTransition::CROSS_FADE,
     true,
     {"old:exit@60", "new:enter@60", "done@60"},
     {{30, Who::Old, Prop::Alpha, 0.25f}, {30, Who::New, Prop::Alpha, 0.75f}}},
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.label;
}

class TransitionKinds : public EngineFixture, public ::testing::WithParamInterface<KindCase> {
protected:
    void runCase(const KindCase& c);
};

class ReducedMotionKinds : public TransitionKinds {
protected:
    void SetUp() override {
        TransitionKinds::SetUp();
        pf::MotionPreference::request(true);
    }
    void TearDown() override {
        pf::MotionPreference::request(false);
        TransitionKinds::TearDown();
    }
};

float read(const TestScreen& s, Prop p) {
    switch (p) {
        case Prop::Alpha:
            return s.alpha();
        case Prop::X:
            return s.x();
        case Prop::Y:
            return s.y();
    }
    return 0;
}

}  // namespace

void TransitionKinds::runCase(const KindCase& c) {
    auto oldScreen = c.withOld ? std::make_shared<TestScreen>("old") : nullptr;
    auto newScreen = std::make_shared<TestScreen>("new");
    if (oldScreen) root().addChild(oldScreen);
    root().addChild(newScreen);
    const CircleTransitionParams params{noteCircleEvent, 144.6, 300.9, 0.5};
    auto t = std::make_shared<ScreenTransition>(
        1.0, [] { note("done"); }, c.type, params);
    t->start(oldScreen, newScreen);  // kept by the test, as the screen manager keeps its own

    auto check = [&] {
        for (const Probe& p : c.probes) {
            if (p.frame != frame()) continue;
            const auto& s = p.who == Who::Old ? *oldScreen : *newScreen;
            EXPECT_NEAR(read(s, p.prop), p.value, 1e-3)
                << "frame " << p.frame << (p.who == Who::Old ? " old" : " new");
        }
    };
    check();
    // Run well past the end: nothing more happens, the completion comes once.
    while (frame() < 90) {
        step();
        check();
    }
    EXPECT_EQ(journal(), c.journal);
}

TEST_P(TransitionKinds, RunsWithItsTimingAndOrder) {
    runCase(GetParam());
}

TEST_P(ReducedMotionKinds, DissolveInPlaceOfMovingWithTheSameTiming) {
    runCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(All, TransitionKinds, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });
INSTANTIATE_TEST_SUITE_P(All, ReducedMotionKinds, ::testing::ValuesIn(kReducedCases),
                         [](const auto& info) { return std::string(info.param.label); });

namespace {
class CircleThroughManager : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        manager = std::make_unique<ScreenManager>();
        manager->setDisplay(root());
    }
    void TearDown() override {
        manager.reset();
        EngineFixture::TearDown();
    }
    std::unique_ptr<ScreenManager> manager;
};
}  // namespace

TEST_F(CircleThroughManager, AScreenReadyDuringACircleChangeWaitsThenEntersWithItsOwnPointAndTime) {
    auto a = std::make_shared<TestScreen>("a"), b = std::make_shared<TestScreen>("b"),
         c = std::make_shared<TestScreen>("c");
    manager->show(a, 1, ScreenTransition::INSTANT);
    a->ready();
    manager->show(b, 1, ScreenTransition::CIRCLE, true,
                  CircleTransitionParams{noteCircleEvent, 100, 200, 0.5});
    b->ready();
    step(15);
    // Asked for while b's change runs, with another point.
    manager->show(c, 1, ScreenTransition::CIRCLE, true,
                  CircleTransitionParams{noteCircleEvent, 300.7, 400.2, 0.5});
    c->ready();
    EXPECT_TRUE(manager->hasWaitingTransition());
    EXPECT_FALSE(c->visible());
    step(15);
    // b's change has completed and c's has begun from b, which is left alone until it exits.
    EXPECT_TRUE(c->visible());
    EXPECT_FLOAT_EQ(c->alpha(), 0);
    EXPECT_FLOAT_EQ(b->alpha(), 1);
    EXPECT_EQ(manager->transitionCount(), 1);
    step(30);
    EXPECT_FLOAT_EQ(c->alpha(), 1);
    EXPECT_EQ(manager->transitionCount(), 0);
    EXPECT_EQ(journal(), (std::vector<std::string>{
                             "a:enter@0",
                             "CircleTransitionEvent_Close(100,200)@0",
                             "a:exit@30",
                             "b:enter@30",
                             "CircleTransitionEvent_Open(100,200)@30",
                             "CircleTransitionEvent_Close(300,400)@30",
                             "b:exit@60",
                             "c:enter@60",
                             "CircleTransitionEvent_Open(300,400)@60",
                         }));
    EXPECT_EQ(manager->baseLayer()->numChildren(), 1);
}
