/*
 * Drives a Juggler by hand and checks the property values, the order and number of callbacks, and
 * what is still scheduled. Each test starts with an empty juggler and one live owner from
 * JugglerFixture, and its properties read and write the test's own locals. Large steps show that
 * time beyond an end or a delay is accounted for, while steps of 1/60 s show that rounding does
 * not move an event to another frame. Items last only as long as their owner, so many tests drop a
 * shared_ptr and then look for what is left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/tween/Juggler.hpp"
#include "platform/tween/Lifetime.hpp"
#include "platform/tween/Owner.hpp"
#include "tests/unit/tween/JugglerFixture.hpp"

namespace pf::test {
namespace {

using Tweens = JugglerFixture;

// The start value is read through the getter when the delay runs out, not when the tween is made.
// The two 0.25 s steps use up the delay, then 0.5 s of the 1 s run takes v from 0 to 10; starting
// from the old 10 would give 15.
TEST_F(Tweens, StartsFromTheValueFoundWhenItsDelayEnds) {
    double v = 10;
    int starts = 0;
    juggler.tween(owner, prop(v), 20, 1.0,
                  {.transition = Transition::Linear, .delay = 0.5, .onStart = [&] { ++starts; }});
    juggler.advanceTime(0.25);
    EXPECT_EQ(v, 10);
    EXPECT_EQ(starts, 0);
    v = 0;  // changed while the tween waits
    juggler.advanceTime(0.25);
    EXPECT_EQ(starts, 1);
    juggler.advanceTime(0.5);
    EXPECT_DOUBLE_EQ(v, 10);  // halfway from 0, not from 10
    EXPECT_EQ(starts, 1);
}

// With no options given, progress t is shaped to 1 - (1 - t)², so half the time gives 0.75 of the
// way.
TEST_F(Tweens, DefaultCurveIsQuadraticEaseOut) {
    double v = 0;
    juggler.tween(owner, prop(v), 100, 1.0);
    juggler.advanceTime(0.5);
    EXPECT_DOUBLE_EQ(v, 75);
}

// A step past the end still makes a single setter call, with the target value itself, since a
// value computed from start and difference could miss 0.7 by a rounding error. The callbacks
// follow the setter, so they already see the final value.
TEST_F(Tweens, CompletionSetsTheEndExactlyThenUpdatesThenCompletesOnce) {
    double v = 0.1;
    std::vector<std::string> log;
    Property p{&v, "v", [&] { return v; },
               [&](double x) {
                   v = x;
                   log.push_back("set");
               }};
    juggler.tween(owner, p, 0.7, 0.3,
                  {.onUpdate = [&] { log.push_back("update"); },
                   .onComplete = [&] { log.push_back("complete"); }});
    juggler.advanceTime(10.0);  // far beyond the end
    EXPECT_EQ(v, 0.7);
    EXPECT_EQ(log, (std::vector<std::string>{"set", "update", "complete"}));
    juggler.advanceTime(1.0);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_TRUE(juggler.empty());
}

// Scheduling writes nothing, even with no duration. The first advance finishes the tween, and a
// step of zero seconds is enough.
TEST_F(Tweens, ZeroDurationCompletesOnTheFirstAdvance) {
    double v = 0;
    int completes = 0;
    juggler.tween(owner, prop(v), 5, 0.0, {.onComplete = [&] { ++completes; }});
    EXPECT_EQ(v, 0);
    juggler.advanceTime(0.0);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(completes, 1);
}

// Without a delay the start value is written inside the call, so the old value is not shown for a
// frame. With a delay the property keeps its value until the delay is over; the 0.5 s step ends
// exactly there, so later is still at its start of 1.
TEST_F(Tweens, FromToSetsTheStartAtOnceOrWhenTheDelayEnds) {
    double now = 0, later = 0;
    juggler.tweenFromTo(owner, prop(now), 1, 2, 1.0);
    juggler.tweenFromTo(owner, prop(later), 1, 2, 1.0, {.delay = 0.5});
    EXPECT_EQ(now, 1);
    EXPECT_EQ(later, 0);
    juggler.advanceTime(0.5);
    EXPECT_EQ(later, 1);
}

// The menu's heart: frame 0 to 40 in 1 s, elastic, shown as the value cut toward zero.
TEST_F(Tweens, ElasticHeartOvershootsToFrame54AndSettlesOn40) {
    // With the usual elastic curve the peak falls on frame 8, at about 54.9, which shows as 54
    // when cut and would show as 55 if rounded.
    double frame = 0;
    int completedAt = 0, n = 0, maxShown = 0;
    juggler.tween(owner, prop(frame), 40, 1.0,
                  {.transition = Transition::EaseOutElastic,
                   .amplitude = 1.0,
                   .period = 0.3,
                   .onUpdate = [&] { maxShown = std::max(maxShown, static_cast<int>(frame)); },
                   .onComplete = [&] { completedAt = n; }});
    // The completion reads the loop's n to learn its frame. Running on to frame 90 also shows that
    // it does not complete again, since a second completion would overwrite the 60.
    for (n = 1; n <= 90; ++n) juggler.advanceTime(kFrame);
    EXPECT_EQ(maxShown, 54);
    EXPECT_EQ(completedAt, 60);  // 60 sums of 1/60 s land on 1 s, not a frame later
    EXPECT_EQ(frame, 40);
}

// Target and name together form the key. A new tween with the same key takes the place of the old
// one without calling its onComplete, whether the old one is running or still waiting for its
// delay.
TEST_F(Tweens, ANewTweenOfTheSameKeyReplacesTheRunningOrPendingOne) {
    double v = 0, other = 0, w = 0;
    int firstDone = 0, pendingDone = 0;
    juggler.tween(owner, prop(v), 100, 1.0,
                  {.transition = Transition::Linear, .onComplete = [&] { ++firstDone; }});
    juggler.tween(owner, prop(other), 100, 1.0, {.transition = Transition::Linear});
    juggler.tween(owner, prop(w, &v, "w"), 7, 1.0);  // same target, other name: kept
    juggler.advanceTime(0.5);
    ASSERT_DOUBLE_EQ(v, 50);

    // Both v and other stand at 50 here, and their replacements start from that value.
    juggler.tween(owner, prop(v), 0, 1.0, {.transition = Transition::Linear});
    juggler.tween(owner, prop(other), 0, 1.0, {.delay = 5.0, .onComplete = [&] { ++pendingDone; }});
    juggler.tween(owner, prop(other), 10, 0.5,
                  {.transition = Transition::Linear});  // replaces the pending one
    EXPECT_TRUE(juggler.isTweening(&v, "v"));
    EXPECT_TRUE(juggler.isTweening(&v, "w"));
    // One tween each is left for v, other and w.
    EXPECT_EQ(juggler.size(), 3u);

    juggler.advanceTime(0.5);
    EXPECT_DOUBLE_EQ(v, 25);      // the new tween runs from 50, where the old one stopped
    EXPECT_DOUBLE_EQ(other, 10);  // from 50 to 10, done
    juggler.advanceTime(10.0);
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(pendingDone, 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(other, 10);
    EXPECT_EQ(w, 7);
    EXPECT_FALSE(juggler.isTweening(&v, "v"));
}

// Both tweens pass the same null target and the same name, yet neither replaces the other, because
// a null target identifies nothing.
TEST_F(Tweens, AnonymousPropertiesDoNotReplaceEachOther) {
    double a = 0, b = 0;
    juggler.tween(owner, prop(a, nullptr, ""), 1, 1.0);
    juggler.tween(owner, prop(b, nullptr, ""), 1, 1.0);
    juggler.advanceTime(1.0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

// A repeatCount of 0 means without end, and reverse makes every second run go backwards. Values in
// mid-run are compared with a tolerance because the summed 1/60 s steps round. At the end of a run
// the value must be exact, even after 6000 frames, so the rounding may not build up from run to
// run.
TEST_F(Tweens, RepeatWithReverseSwingsForeverWithoutDrift) {
    double y = 0;
    int repeats = 0;
    bool completed = false;
    juggler.tween(owner, prop(y), 10, 1.0,
                  {.transition = Transition::Linear,
                   .repeatCount = 0,
                   .reverse = true,
                   .onRepeat = [&] { ++repeats; },
                   .onComplete = [&] { completed = true; }});
    frames(30);
    EXPECT_NEAR(y, 5, 1e-9);
    frames(30);
    EXPECT_EQ(y, 10);
    frames(30);
    EXPECT_NEAR(y, 5, 1e-9);  // on the way back
    frames(6000 - 90);        // 100 s: 100 runs, the last one back down
    EXPECT_EQ(y, 0);
    // onRepeat is called at the end of each run, also when the value has just come back to 0.
    EXPECT_EQ(repeats, 100);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(juggler.isTweening(&y, "v"));
}

// One step of 100 s has to play all three runs in turn, and each callback sees the value at the
// end of its own run. onRepeat reports the first two ends, 10 and 0, and onComplete the last, 10.
TEST_F(Tweens, CountedRepeatsSurviveOneLargeStep) {
    double y = 0;
    std::vector<double> runEnds;
    int completes = 0;
    juggler.tween(owner, prop(y), 10, 1.0,
                  {.transition = Transition::Linear,
                   .repeatCount = 3,
                   .reverse = true,
                   .onRepeat = [&] { runEnds.push_back(y); },
                   .onComplete =
                       [&] {
                           runEnds.push_back(y);
                           ++completes;
                       }});
    juggler.advanceTime(100.0);
    EXPECT_EQ(runEnds, (std::vector<double>{10, 0, 10}));
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(juggler.empty());
}

// The first run ends at 1 s, the pause lasts until 1.5 s and the second run until 2.5 s. The
// checks fall at 1.25 s in the pause, at 2 s halfway through the second run, and at its end.
TEST_F(Tweens, RepeatDelayHoldsBetweenRuns) {
    double y = 0;
    juggler.tween(owner, prop(y), 10, 1.0,
                  {.transition = Transition::Linear, .repeatCount = 2, .repeatDelay = 0.5});
    juggler.advanceTime(1.25);
    EXPECT_EQ(y, 10);  // waiting, the first run's end held
    juggler.advanceTime(0.75);
    EXPECT_DOUBLE_EQ(y, 5);  // the second run starts again from 0
    juggler.advanceTime(0.5);
    EXPECT_EQ(y, 10);
    EXPECT_TRUE(juggler.empty());
}

// Wrong arguments throw when the tween is made, not in some later frame. A getter is needed only
// where the start value has to be read, and tweenFromTo is given its start.
TEST_F(Tweens, MisuseIsAProgrammingError) {
    double v = 0;
    Property noSetter{&v, "v", [&] { return v; }, nullptr};
    Property noGetter{&v, "v", nullptr, [&](double x) { v = x; }};
    EXPECT_THROW(juggler.tween(owner, noSetter, 1, 1.0), std::logic_error);
    EXPECT_THROW(juggler.tween(owner, noGetter, 1, 1.0), std::logic_error);
    EXPECT_NO_THROW(juggler.tweenFromTo(owner, noGetter, 0, 1, 1.0));  // needs no getter
    EXPECT_THROW(juggler.tween(owner, prop(v), 1, 1.0, {.repeatCount = -1}), std::logic_error);
}

using Ownership = JugglerFixture;

// Items hold their owner weakly. Once it is gone they no longer count in size(), even before the
// next advance.
TEST_F(Ownership, ExpiredOwnersTweensAndCallsNeverRun) {
    double v = 0;
    bool called = false;
    juggler.tween(owner, prop(v), 1, 1.0, {.onComplete = [&] { called = true; }});
    juggler.delayedCall(owner, 0.5, [&] { called = true; });
    EXPECT_EQ(juggler.size(), 2u);
    owner.reset();
    EXPECT_EQ(juggler.size(), 0u);
    juggler.advanceTime(2.0);
    EXPECT_EQ(v, 0);
    EXPECT_FALSE(called);
    EXPECT_FALSE(juggler.isTweening(&v, "v"));
}

// An id of 0 means that nothing was scheduled. The owner behind gone dies at the end of its own
// statement, and none never had one. tweenFromTo must also leave out its immediate write of the
// start value, so v stays 0 and does not become 3.
TEST_F(Ownership, AnOwnerGoneAlreadySchedulesNothing) {
    double v = 0;
    std::weak_ptr<const void> gone = std::make_shared<int>(0);
    std::weak_ptr<const void> none;
    EXPECT_EQ(juggler.tweenFromTo(gone, prop(v), 3, 4, 1.0), 0u);
    EXPECT_EQ(juggler.delayedCall(none, 0.0, [&] { v = 9; }), 0u);
    juggler.advanceTime(1.0);
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(juggler.empty());
}

// Removing by owner takes tweens and delayed calls alike, by target every name on that target, and
// by id a single tween. None of the removed ones completes, so only b's completion is counted.
TEST_F(Ownership, RemovalByOwnerTargetOrId) {
    auto screen = std::make_shared<int>(0);
    double a = 0, b = 0, c = 0, d = 0;
    int calls = 0, completes = 0;
    auto countDone = TweenOptions{.onComplete = [&] { ++completes; }};
    juggler.tween(screen, prop(a), 1, 1.0, countDone);
    juggler.delayedCall(screen, 0.5, [&] { ++calls; });
    juggler.tween(owner, prop(b), 1, 1.0, countDone);
    juggler.tween(owner, prop(c, &c, "x"), 1, 1.0, countDone);
    juggler.tween(owner, prop(c, &c, "y"), 1, 1.0, countDone);
    const TweenId dId = juggler.tween(owner, prop(d), 1, 1.0, countDone);

    juggler.removeByOwner(screen.get());
    juggler.removeTweensOf(&c);
    juggler.cancel(dId);
    juggler.advanceTime(1.0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(completes, 1);  // only b's
}

struct SharedView : std::enable_shared_from_this<SharedView> {
    virtual ~SharedView() = default;
};
// Comes first among the bases of ScreenView, so that its SharedView part does not lie at the start
// of the object.
struct Other {
    virtual ~Other() = default;
    int pad = 0;
};
struct ScreenView : Other, SharedView {};

// Shared ownership comes from the SharedView base, whose address differs from that of the whole
// object. The owner must carry the pointer that was passed in, or removeByOwner(self) would find
// nothing. The ASSERT_NE makes sure that the two addresses really differ here.
TEST_F(Ownership, OwnerOfThisIsKeyedByThatPointer) {
    auto view = std::make_shared<ScreenView>();
    const ScreenView* self = view.get();
    ASSERT_NE(static_cast<const void*>(self), static_cast<const SharedView*>(self));
    double v = 0;
    juggler.tween(pf::owner(self), prop(v), 1, 1.0);
    EXPECT_EQ(juggler.size(), 1u);
    juggler.removeByOwner(self);
    EXPECT_TRUE(juggler.empty());

    juggler.tween(pf::owner(view), prop(v), 1, 1.0);
    view.reset();
    EXPECT_TRUE(juggler.empty());
}

// Resetting a Lifetime drops its items but leaves it usable, so new ones can be scheduled on it
// straight away.
TEST_F(Ownership, LifetimeDropsItsItemsWhenResetOrDestroyed) {
    double v = 0;
    auto life = std::make_unique<Lifetime>();
    juggler.tween(life->owner(), prop(v), 1, 1.0);
    life->reset();
    EXPECT_TRUE(juggler.empty());
    juggler.delayedCall(life->owner(), 0.0, [&] { v = 5; });
    const Lifetime copy = *life;
    juggler.delayedCall(copy.owner(), 0.0, [&] { v += 1; });
    // The copy lives until the end of the test, so its call has to be removed by key.
    juggler.removeByOwner(copy.key());
    // This resets the unique_ptr and so destroys the Lifetime, unlike life->reset() above.
    life.reset();
    juggler.advanceTime(1.0);
    EXPECT_EQ(v, 0);
}

using DelayedCalls = JugglerFixture;

// Thirty steps of 1/60 s make up the 0.5 s, and rounding in the sum must not push the call to
// frame 31. The loop goes on to frame 60 to show that it does not fire twice.
TEST_F(DelayedCalls, FireOnceInTheFrameThatReachesTheirDelay) {
    int calls = 0, firedAt = 0;
    juggler.delayedCall(owner, 0.5, [&] { ++calls; });
    for (int n = 1; n <= 60; ++n) {
        juggler.advanceTime(kFrame);
        if (calls == 1 && firedAt == 0) firedAt = n;
    }
    EXPECT_EQ(firedAt, 30);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(juggler.empty());
}

// The background colour change: each call schedules the next one first.
TEST_F(DelayedCalls, ASelfSchedulingCycleKeepsItsPeriodForAnHour) {
    // At 60 frames a second, 2 s are 120 frames and an hour is 216000, which makes 1800 calls, the
    // i-th of them (from 0) on frame 120 * (i + 1). Every call is checked, so a rounding error
    // that grew to a whole frame would show where it first happens.
    std::vector<int> firedAt;
    int n = 0;
    std::function<void()> change = [&] {
        juggler.delayedCall(owner, 2.0, change);
        firedAt.push_back(n);
    };
    juggler.delayedCall(owner, 2.0, change);
    for (n = 1; n <= 60 * 3600; ++n) juggler.advanceTime(kFrame);
    ASSERT_EQ(firedAt.size(), 1800u);
    for (std::size_t i = 0; i < firedAt.size(); ++i) {
        ASSERT_EQ(firedAt[i], static_cast<int>(120 * (i + 1))) << "call " << i;
    }
    // The last call has already scheduled its successor.
    EXPECT_EQ(juggler.size(), 1u);
}

TEST_F(DelayedCalls, ACallScheduledByACallCountsFromTheMomentItWasDue) {
    // Frames of 0.375 s against a 0.5 s period: due at 0.5, 1, 1.5, 2, 2.5, 3.
    std::vector<int> firedAt;
    // The second frame ends at 0.75 s, past the due time of 0.5 s, and the next call is still due
    // at 1 s, which the third frame reaches at 1.125 s. Counting from the end of the frame instead
    // would give frames 2, 4, 6 and 8.
    int n = 0;
    std::function<void()> tick = [&] {
        firedAt.push_back(n);
        juggler.delayedCall(owner, 0.5, tick);
    };
    juggler.delayedCall(owner, 0.5, tick);
    for (n = 1; n <= 8; ++n) juggler.advanceTime(0.375);
    EXPECT_EQ(firedAt, (std::vector<int>{2, 3, 4, 6, 7, 8}));
}

// A blink as the test screens run it: alpha to 0.3 and back in 0.3 s each, chained through
// completions, seven times, then a follow-up.
TEST_F(DelayedCalls, TweensChainedThroughCompletionsDoNotStretch) {
    // Seven blinks are 14 tweens of 18 frames each, so the follow-up comes on frame 252. Losing
    // one frame at each of the 13 handovers would make it 265.
    double alpha = 1;
    int n = 0, followedAt = 0;
    std::function<void(int)> blink = [&](int left) {
        if (left == 0) {
            followedAt = n;
            return;
        }
        // left is captured by value, because the parameter is gone when the completion runs. blink
        // is captured by reference and has to outlive the tweens.
        juggler.tween(owner, prop(alpha), 0.3, 0.3,
                      {.transition = Transition::Linear, .onComplete = [&, left] {
                           juggler.tween(owner, prop(alpha), 1.0, 0.3,
                                         {.transition = Transition::Linear,
                                          .onComplete = [&, left] { blink(left - 1); }});
                       }});
    };
    blink(7);
    for (n = 1; n <= 300; ++n) juggler.advanceTime(kFrame);
    EXPECT_EQ(followedAt, 252);  // 4.2 s
    EXPECT_EQ(alpha, 1);
}

// Records how often it was advanced and by how much time in total.
struct Counter : Animatable {
    int steps = 0;
    double time = 0;
    std::function<void()> onAdvance;
    void advanceTime(double seconds) override {
        ++steps;
        time += seconds;
        if (onAdvance) onAdvance();
    }
};

using FrameClock = JugglerFixture;

// Adding the same object twice still advances it once per frame. The juggler does not keep it
// alive: b disappears from it with its last shared_ptr. bKey serves only as an address to look up
// and is not dereferenced.
TEST_F(FrameClock, HoldsAnimatablesWeaklyAndOnce) {
    auto a = std::make_shared<Counter>();
    auto b = std::make_shared<Counter>();
    juggler.add(a);
    juggler.add(a);
    juggler.add(b);
    EXPECT_EQ(juggler.size(), 2u);
    juggler.advanceTime(0.5);
    EXPECT_EQ(a->steps, 1);
    EXPECT_EQ(a->time, 0.5);

    juggler.remove(a.get());
    EXPECT_FALSE(juggler.contains(a.get()));
    const Animatable* bKey = b.get();
    b.reset();
    EXPECT_FALSE(juggler.contains(bKey));
    EXPECT_TRUE(juggler.empty());
    juggler.advanceTime(0.5);
    EXPECT_EQ(a->steps, 1);
}

// What the loop may sleep for: the earliest thing due, never past a step of a running tween.
TEST_F(FrameClock, NextDueIsTheEarliestPlannedChange) {
    // Infinity means that nothing is planned. Otherwise the result is the time left, counted from
    // the last advance.
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(juggler.nextDue(), inf);
    bool called = false;
    juggler.delayedCall(owner, 3.0, [&] { called = true; });
    juggler.advanceTime(0.5);
    EXPECT_NEAR(juggler.nextDue(), 2.5, 1e-9);

    double a = 0, b = 0;
    juggler.tween(owner, prop(a), 1, 1.0, {.delay = 0.25});
    EXPECT_NEAR(juggler.nextDue(), 0.25, 1e-9);  // waiting for its delay
    juggler.advanceTime(0.5);
    EXPECT_EQ(juggler.nextDue(), 0.0);  // running: every frame
    // Removed so that its 0 does not hide the times checked next.
    juggler.removeTweensOf(&a);

    // With a frameInterval the tween is due only at its next paced step. After 0.98 s of its 1 s
    // run, the 0.02 s to the end are shorter than the 0.04 s interval and win.
    juggler.tween(owner, prop(b), 1, 1.0, {.frameInterval = 0.04});
    EXPECT_NEAR(juggler.nextDue(), 0.04, 1e-9);  // paced
    juggler.advanceTime(0.98);
    EXPECT_NEAR(juggler.nextDue(), 0.02, 1e-9);  // but never beyond its end
    juggler.advanceTime(0.02);
    EXPECT_DOUBLE_EQ(b, 1);
    // The steps so far add up to 0.5 + 0.5 + 0.98 + 0.02 = 2 s, which leaves 1 s of the call's 3
    // s.
    EXPECT_NEAR(juggler.nextDue(), 1.0, 1e-9);  // the delayed call again
    EXPECT_FALSE(called);

    auto counter = std::make_shared<Counter>();  // an animatable that says nothing: every frame
    juggler.add(counter);
    EXPECT_EQ(juggler.nextDue(), 0.0);
}

}  // namespace
}  // namespace pf::test
