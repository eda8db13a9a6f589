// Callbacks that change the juggler while it advances.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/tween/Juggler.hpp"
#include "tests/unit/tween/JugglerFixture.hpp"

namespace pf::test {
namespace {

using Reentrancy = JugglerFixture;

// A finished tween gives up its target and name before its onComplete runs, so the tween started
// there is not taken for the old one and is not dropped with it. The 0.5 s step ends the first
// tween exactly. The new one then runs from 10 to 0, which gives 5 after 0.25 s.
TEST_F(Reentrancy, ACompletionStartingATweenOfTheSamePropertyKeepsTheNewOne) {
    double v = 0;
    int secondDone = 0;
    juggler.tween(owner, prop(v), 10, 0.5, {.onComplete = [&] {
                      EXPECT_FALSE(juggler.isTweening(&v, "v"));
                      juggler.tween(
                          owner, prop(v), 0, 0.5,
                          {.transition = Transition::Linear, .onComplete = [&] { ++secondDone; }});
                  }});
    juggler.advanceTime(0.5);
    EXPECT_EQ(v, 10);
    EXPECT_TRUE(juggler.isTweening(&v, "v"));
    juggler.advanceTime(0.25);
    EXPECT_DOUBLE_EQ(v, 5);
    juggler.advanceTime(0.25);
    EXPECT_EQ(secondDone, 1);
    EXPECT_EQ(v, 0);
}

// Items run in the order they were scheduled: c, a, b. The callbacks hold idB and idC by
// reference, because idB gets its value only after a's tween has been made.
TEST_F(Reentrancy, AnUpdateMayCancelOthersOrReplaceItself) {
    double a = 0, b = 0, c = 0;
    int doneB = 0, doneC = 0, doneA = 0;
    TweenId idB = 0, idC = 0;
    // a's update cancels b (listed after it) and, the next frame, c (listed before a's
    // replacement); a's second update replaces a itself.
    int updates = 0;
    idC = juggler.tween(owner, prop(c), 1, 1.0, {.onComplete = [&] { ++doneC; }});
    juggler.tween(owner, prop(a), 1, 1.0,
                  {.onUpdate =
                       [&] {
                           ++updates;
                           if (updates == 1) juggler.cancel(idB);
                           if (updates == 2) {
                               juggler.cancel(idC);
                               juggler.tween(owner, prop(a), -1, 0.1);
                           }
                       },
                   .onComplete = [&] { ++doneA; }});
    idB = juggler.tween(owner, prop(b), 1, 1.0, {.onComplete = [&] { ++doneB; }});
    juggler.advanceTime(0.1);
    EXPECT_EQ(b, 0);  // cancelled before its turn in the same frame
    const double cAfterOne = c;
    juggler.advanceTime(0.1);
    EXPECT_GT(c, cAfterOne);  // c ran this frame before a cancelled it
    const double cCancelled = c;
    // Only a's replacement is left to run. It has no callbacks, so updates stays at 2, and the
    // replaced tween does not count as completed.
    juggler.advanceTime(5.0);
    EXPECT_EQ(c, cCancelled);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(doneA + doneB + doneC, 0);
    EXPECT_TRUE(juggler.empty());
}

// The fixture's owner is the only strong reference, so resetting it in a's update expires all
// three items at once. The owner has to be checked again between a tween's update and its
// completion, and before each later item.
TEST_F(Reentrancy, AnOwnerDestroyedInACallbackStopsEverythingItOwned) {
    double a = 0, b = 0;
    bool completed = false;
    juggler.tween(owner, prop(a), 1, 1.0,
                  {.onUpdate = [&] { owner.reset(); }, .onComplete = [&] { completed = true; }});
    juggler.tween(owner, prop(b), 1, 1.0);
    juggler.delayedCall(owner, 0.0, [&] { b = 99; });
    juggler.advanceTime(2.0);  // a completes this frame, so its completion would come next
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(completed);
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(juggler.empty());
}

// The call sits between the two tweens of its own screen, so v has moved by the time it fires and
// w has not had its turn. The lambda takes screen by reference and does not keep it alive. Only
// x's tween is left afterwards.
TEST_F(Reentrancy, ACallbackStoppingItsOwnScreenOrEverything) {
    auto screen = std::make_shared<int>(0);
    double v = 0, w = 0, x = 0;
    juggler.tween(screen, prop(v), 1, 1.0);
    juggler.delayedCall(screen, 0.0, [&] { juggler.removeByOwner(screen.get()); });
    juggler.tween(screen, prop(w), 1, 1.0);
    juggler.tween(owner, prop(x), 1, 1.0);
    juggler.advanceTime(0.5);
    EXPECT_GT(v, 0);  // ran before the call
    EXPECT_EQ(w, 0);  // stopped by it
    EXPECT_GT(x, 0);  // another owner's
    EXPECT_EQ(juggler.size(), 1u);

    // This call is listed after x's tween, so clear() runs while the juggler is still advancing
    // and takes away the tween that has just moved.
    juggler.delayedCall(owner, 0.0, [&] { juggler.clear(); });
    juggler.advanceTime(0.1);
    EXPECT_TRUE(juggler.empty());
}

// An advance covers only the items that were there when it began. Even a zero-length tween and a
// call with no delay wait for the next one, so a callback that keeps adding items cannot hold up a
// frame.
TEST_F(Reentrancy, ItemsAddedWhileAdvancingStartWithTheNextCall) {
    struct Step : Animatable {
        std::function<void()> fn;
        int steps = 0;
        void advanceTime(double) override {
            ++steps;
            if (fn) fn();
        }
    };
    auto first = std::make_shared<Step>();
    auto added = std::make_shared<Step>();
    auto removed = std::make_shared<Step>();
    double v = 0;
    int calls = 0;
    first->fn = [&] {
        // The second advance runs this again; without the guard it would schedule another tween
        // and another call.
        if (first->steps > 1) return;
        juggler.add(added);
        juggler.remove(removed.get());
        juggler.tween(owner, prop(v), 1, 0.0);
        juggler.delayedCall(owner, 0.0, [&] { ++calls; });
    };
    juggler.add(first);
    juggler.add(removed);
    juggler.advanceTime(kFrame);
    EXPECT_EQ(added->steps, 0);
    EXPECT_EQ(removed->steps, 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(calls, 0);
    juggler.advanceTime(kFrame);
    EXPECT_EQ(added->steps, 1);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(calls, 1);
    // What remains is first and added; the tween and the call are done.
    EXPECT_EQ(juggler.size(), 2u);
}

// An exception from a callback leaves advanceTime at once and cuts the frame short, but the
// juggler must stay usable. A throwing update leaves its tween running, while a throwing
// completion does not bring the finished tween back.
TEST_F(Reentrancy, AnExceptionLeavesTheJugglerConsistent) {
    double v = 0, w = 0;
    int updates = 0, completes = 0;
    juggler.tween(owner, prop(v), 1, 1.0,
                  {.transition = Transition::Linear,
                   .onUpdate =
                       [&] {
                           if (++updates == 1) throw std::logic_error("update failed");
                       },
                   .onComplete =
                       [&] {
                           ++completes;
                           throw std::logic_error("completion failed");
                       }});
    juggler.tween(owner, prop(w), 1, 1.0, {.transition = Transition::Linear});
    EXPECT_THROW(juggler.advanceTime(0.5), std::logic_error);
    EXPECT_DOUBLE_EQ(v, 0.5);
    EXPECT_EQ(w, 0);  // not reached in that frame
    EXPECT_THROW(juggler.advanceTime(0.5), std::logic_error);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(juggler.size(), 1u);  // v's tween is over, w's goes on
    juggler.advanceTime(0.5);
    juggler.advanceTime(0.5);
    EXPECT_EQ(completes, 1);  // the finished tween is not run again
    EXPECT_EQ(w, 1);
    EXPECT_TRUE(juggler.empty());

    // Advancing from inside a callback is refused with a logic_error, which passes out through the
    // outer call. The delayed call is gone although it threw, and the plain advance at the end
    // shows that the juggler no longer believes it is advancing.
    juggler.delayedCall(owner, 0.0, [&] { juggler.advanceTime(1.0); });
    EXPECT_THROW(juggler.advanceTime(0.0), std::logic_error);
    EXPECT_TRUE(juggler.empty());
    juggler.advanceTime(0.0);
}

// Dropping a finished item destroys what its callbacks hold; such a destructor may itself
// call into the juggler.
TEST_F(Reentrancy, DestructorsOfDroppedCallbacksMayUseTheJuggler) {
    struct Farewell {
        Juggler& juggler;
        std::shared_ptr<int> owner;
        int& calls;
        ~Farewell() {
            // The capture binds to the counter itself and not to this object, which is gone by the
            // time the call runs.
            juggler.delayedCall(owner, 0.0, [&c = calls] { ++c; });
            juggler.removeByOwner(nullptr);
        }
    };
    int calls = 0;
    {
        // Once this block ends, the queued lambda holds the last reference, so ~Farewell runs when
        // the juggler drops the fired call.
        auto farewell = std::shared_ptr<Farewell>(new Farewell{juggler, owner, calls});
        juggler.delayedCall(owner, 0.0, [farewell] {});
    }
    juggler.advanceTime(0.0);  // the call fires and is dropped, scheduling another
    EXPECT_EQ(juggler.size(), 1u);
    juggler.advanceTime(0.0);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace pf::test
