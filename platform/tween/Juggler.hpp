// The frame clock of the app: tweens of numeric properties, delayed calls and animatables,
// all advanced together by the frame's time. Tweens and delayed calls are tied to an owner
// and are dropped, never run, once it has expired.
//
// Timing: a tween or delayed call ends in the first frame whose accumulated time reaches its
// length (within a nanosecond, so sums of 1/60 s land on their frame). What lies beyond the
// end is not lost: items started from the end of another (a delayed call's function, a
// tween's onComplete) count from the moment that one was due, so chains and self-scheduling
// cycles keep their period on any clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/tween/Animatable.hpp"
#include "platform/tween/Property.hpp"
#include "platform/tween/Transition.hpp"
#include "platform/tween/TweenOptions.hpp"

namespace pf {

using TweenId = std::uint64_t;  // 0 = none

class Juggler {
public:
    Juggler();
    ~Juggler();
    Juggler(const Juggler&) = delete;
    Juggler& operator=(const Juggler&) = delete;

    // Tweens `prop` from its value at the moment the tween starts running (after its delay)
    // to `to` over `seconds`. Replaces (cancels without completion) a running or pending
    // tween of the same (target, name). Returns 0 and does nothing when `owner` has already
    // expired. Throws std::logic_error for a property without get or set.
    TweenId tween(std::weak_ptr<const void> owner, Property prop, double to, double seconds,
                  TweenOptions opts = {});
    // Same with an explicit start value, set at once when the delay is 0, else when it starts.
    TweenId tweenFromTo(std::weak_ptr<const void> owner, Property prop, double from, double to,
                        double seconds, TweenOptions opts = {});
    // Calls fn once, after `seconds`; dropped if the owner has expired.
    TweenId delayedCall(std::weak_ptr<const void> owner, double seconds, std::function<void()> fn);

    // Frame-clock objects, held weakly and dropped once expired; adding one twice keeps one.
    void add(std::weak_ptr<Animatable> object);
    void remove(const Animatable* object);
    bool contains(const Animatable* object) const;

    void cancel(TweenId id);                  // no completion callback
    void removeTweensOf(const void* target);  // every tween of that target
    void removeByOwner(const void* owner);    // every tween and delayed call of that owner
    // True while a tween of that key runs or waits for its delay.
    bool isTweening(const void* target, const std::string& name) const;

    // Advances every item by dt seconds. Items added while advancing start with the next
    // call; items removed while advancing are not run again. A tween completing within dt
    // calls set(to) exactly, then onUpdate, then onComplete (once); a large dt never skips a
    // completion. Exceptions from callbacks propagate and leave the juggler consistent.
    // Throws std::logic_error when called from inside itself.
    void advanceTime(double dt);

    // Seconds of frame time until advancing can change anything: 0 while a tween runs (its
    // frame interval for a paced one), the rest of a delay or of a delayed call's wait, what an
    // animatable reports; infinity when nothing is planned.
    double nextDue() const;

    std::size_t size() const;  // live tweens + delayed calls + animatables
    bool empty() const { return size() == 0; }
    void clear();

private:
    struct Item;
    using ItemPtr = std::shared_ptr<Item>;

    TweenId addTween(std::weak_ptr<const void> owner, Property prop, bool hasFrom, double from,
                     double to, double seconds, TweenOptions opts);
    TweenId append(ItemPtr item);
    void advanceTween(Item& tw, double time);
    void advanceCall(Item& call, double time);
    bool alive(const Item& item) const;
    void kill(Item& item);
    void purge();

    std::vector<ItemPtr> _items;
    TweenId _nextId = 1;
    bool _advancing = false;  // while advanceTime runs: removals only mark, purge comes after
    double _carry = 0.0;      // time beyond the end of the item whose final callback runs now
};

}  // namespace pf
