/*
 * Moves tweens, delayed calls and animatables forward by frame time and runs their callbacks. All
 * three are Items in one list, which advanceTime walks in the order they were added. Cancelling
 * only marks an item, and purge takes dead ones out once no walk is under way, so callbacks may
 * add and cancel while the list is walked. Time left over when an item ends passes through _carry
 * to whatever its last callback starts, so chained animations do not drift by a part of a frame at
 * each link. nextDue tells a loop how long nothing will change.
 */
#include "platform/tween/Juggler.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace pf {

namespace {

// Sums of frame times miss exact multiples by a few ulps; within this an end counts as reached.
constexpr double kTimeEpsilon = 1e-9;

// NaN fails the comparison too and becomes 0.
double nonNegative(double seconds) {
    return seconds > 0.0 ? seconds : 0.0;
}

// Time beyond an end; what is left of rounding counts as none.
double overshoot(double elapsed, double length) {
    // For a length of 0.3, an elapsed 0.35 leaves 0.05, while 0.3 plus 1e-12 leaves 0. An end
    // accepted slightly early gives a negative difference, which is also 0.
    const double over = elapsed - length;
    return over > kTimeEpsilon ? over : 0.0;
}

}  // namespace

// One entry for all three kinds; `kind` decides which group of fields counts. Owners and
// animatables are held weakly, so being in the list does not keep them alive.
struct Juggler::Item {
    enum class Kind { Tween, Call, Object };

    Kind kind = Kind::Tween;
    TweenId id = 0;
    bool removed = false;    // finished or cancelled: never advanced again
    bool cancelled = false;  // stopped from outside: no further callbacks at all

    // Tweens and delayed calls.
    std::weak_ptr<const void> owner;
    // Bare address, used only for comparing in removeByOwner and not dereferenced.
    const void* ownerKey = nullptr;
    double credit = 0.0;  // time already elapsed when it was started from another item's end
    double wait = 0.0;    // time still to wait: the delay, later a repeat delay
    double elapsed = 0.0;

    // Tweens.
    Property prop;
    TweenOptions opts;
    bool hasFrom = false;
    bool started = false;
    double from = 0.0, to = 0.0;        // as given
    double runFrom = 0.0, runTo = 0.0;  // of the current run (swapped by reverse)
    double duration = 0.0;
    int runsDone = 0;

    // Delayed calls.
    std::function<void()> fn;

    // Animatables.
    std::weak_ptr<Animatable> object;
    const Animatable* objectKey = nullptr;

    bool expired() const { return kind == Kind::Object ? object.expired() : owner.expired(); }
    bool live() const { return !removed && !expired(); }
};

namespace {

// Restores a value when the scope ends, exceptions included.
template <class T>
class Restore {
public:
    // Guards _advancing and _carry, so an exception from a callback cannot leave either at its
    // temporary value.
    Restore(T& ref, T value) : _ref(ref), _old(std::exchange(ref, std::move(value))) {}
    ~Restore() { _ref = std::move(_old); }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    T& _ref;
    T _old;
};

}  // namespace

Juggler::Juggler() = default;
Juggler::~Juggler() = default;

TweenId Juggler::tween(std::weak_ptr<const void> owner, Property prop, double to, double seconds,
                       TweenOptions opts) {
    // A getter is required because the start value is read from the property when the tween
    // starts, after its delay.
    if (!prop.get) throw std::logic_error("Juggler::tween: the property has no getter");
    return addTween(std::move(owner), std::move(prop), false, 0.0, to, seconds, std::move(opts));
}

TweenId Juggler::tweenFromTo(std::weak_ptr<const void> owner, Property prop, double from, double to,
                             double seconds, TweenOptions opts) {
    return addTween(std::move(owner), std::move(prop), true, from, to, seconds, std::move(opts));
}

// The checks come first: on a throw, or on the 0 returned for an owner already gone, tweens
// running on the same property are left untouched.
TweenId Juggler::addTween(std::weak_ptr<const void> owner, Property prop, bool hasFrom, double from,
                          double to, double seconds, TweenOptions opts) {
    if (!prop.set) throw std::logic_error("Juggler::tween: the property has no setter");
    if (opts.repeatCount < 0) {
        throw std::logic_error("Juggler::tween: repeatCount must be 0 (forever) or more");
    }
    const auto ownerNow = owner.lock();
    if (!ownerNow) return 0;

    // A new tween takes over its property: earlier ones with the same target and name are
    // cancelled, waiting ones included, and run no more callbacks. Without a target there is no
    // key, so such tweens do not replace each other.
    if (prop.target != nullptr) {
        for (auto& item : _items) {
            if (item->kind == Item::Kind::Tween && !item->removed &&
                item->prop.target == prop.target && item->prop.name == prop.name) {
                kill(*item);
            }
        }
    }

    auto tw = std::make_shared<Item>();
    tw->kind = Item::Kind::Tween;
    tw->owner = std::move(owner);
    tw->ownerKey = ownerNow.get();
    tw->prop = std::move(prop);
    tw->opts = std::move(opts);
    tw->opts.delay = nonNegative(tw->opts.delay);
    tw->opts.repeatDelay = nonNegative(tw->opts.repeatDelay);
    tw->hasFrom = hasFrom;
    tw->from = from;
    tw->to = to;
    tw->duration = nonNegative(seconds);
    tw->wait = tw->opts.delay;
    // Shown at once, so nothing of the old value flashes before the first frame.
    if (hasFrom && tw->opts.delay == 0.0) tw->prop.set(from);
    const TweenId id = append(std::move(tw));
    // Inside a callback this does nothing, and the replaced tweens leave at the end of
    // advanceTime.
    purge();
    return id;
}

// Zero or negative seconds do not run fn here but on a coming advanceTime. Returns 0 when the
// owner is already gone.
TweenId Juggler::delayedCall(std::weak_ptr<const void> owner, double seconds,
                             std::function<void()> fn) {
    const auto ownerNow = owner.lock();
    if (!ownerNow) return 0;
    auto call = std::make_shared<Item>();
    call->kind = Item::Kind::Call;
    call->owner = std::move(owner);
    call->ownerKey = ownerNow.get();
    call->wait = nonNegative(seconds);
    call->fn = std::move(fn);
    return append(std::move(call));
}

TweenId Juggler::append(ItemPtr item) {
    item->id = _nextId++;
    // Nonzero carry comes from an item that is just ending. A call due at 1.0 that fires at 1.25
    // sets it to 0.25, and a tween started there counts 0.25 as elapsed on its first advance.
    item->credit = _carry;
    _items.push_back(std::move(item));
    return _items.back()->id;
}

void Juggler::add(std::weak_ptr<Animatable> object) {
    const auto shared = object.lock();
    // An object already in the list is not added twice, which would advance it twice a frame.
    if (!shared || contains(shared.get())) return;
    auto item = std::make_shared<Item>();
    item->kind = Item::Kind::Object;
    item->object = std::move(object);
    item->objectKey = shared.get();
    _items.push_back(std::move(item));
}

void Juggler::remove(const Animatable* object) {
    for (auto& item : _items) {
        if (item->kind == Item::Kind::Object && item->objectKey == object) kill(*item);
    }
    purge();
}

// An entry removed but not yet purged does not count, so a callback can remove an object and add
// it again.
bool Juggler::contains(const Animatable* object) const {
    return std::any_of(_items.begin(), _items.end(), [object](const ItemPtr& item) {
        return item->kind == Item::Kind::Object && item->objectKey == object && item->live();
    });
}

void Juggler::cancel(TweenId id) {
    // Animatables keep id 0, so without this check cancel(0) would remove them all.
    if (id == 0) return;
    for (auto& item : _items) {
        if (item->id == id) kill(*item);
    }
    purge();
}

// Delayed calls stay, even those that belong to the target. A null target matches the tweens that
// were given none.
void Juggler::removeTweensOf(const void* target) {
    for (auto& item : _items) {
        if (item->kind == Item::Kind::Tween && item->prop.target == target) kill(*item);
    }
    purge();
}

void Juggler::removeByOwner(const void* owner) {
    for (auto& item : _items) {
        // Animatables have no owner key; the kind check keeps a null owner from matching them.
        if (item->kind != Item::Kind::Object && item->ownerKey == owner) kill(*item);
    }
    purge();
}

// A tween in its last callbacks is already marked removed and reads as not tweening.
bool Juggler::isTweening(const void* target, const std::string& name) const {
    return std::any_of(_items.begin(), _items.end(), [&](const ItemPtr& item) {
        return item->kind == Item::Kind::Tween && item->prop.target == target &&
               item->prop.name == name && item->live();
    });
}

std::size_t Juggler::size() const {
    return static_cast<std::size_t>(std::count_if(
        _items.begin(), _items.end(), [](const ItemPtr& item) { return item->live(); }));
}

void Juggler::clear() {
    for (auto& item : _items) kill(*item);
    purge();
}

// Sets both marks: `removed` stops further advancing, `cancelled` also stops the callbacks still
// to come in the current one. A normal end sets only `removed`.
void Juggler::kill(Item& item) {
    item.removed = true;
    item.cancelled = true;
}

// Unlike Item::live this ignores `removed`, so a finishing tween can still run its last callbacks.
// It is asked after setters and callbacks because they may cancel the tween or destroy its owner.
bool Juggler::alive(const Item& item) const {
    return !item.cancelled && !item.owner.expired();
}

void Juggler::purge() {
    // advanceTime walks by index up to a fixed count, so nothing may leave the list meanwhile.
    if (_advancing) return;
    if (std::all_of(_items.begin(), _items.end(),
                    [](const ItemPtr& item) { return item->live(); })) {
        return;
    }
    // Dead items are moved out first: destroying their callbacks may run destructors that
    // call back into the juggler, which then finds a consistent list.
    std::vector<ItemPtr> dead;
    std::vector<ItemPtr> kept;
    kept.reserve(_items.size());
    for (auto& item : _items) {
        (item->live() ? kept : dead).push_back(std::move(item));
    }
    _items = std::move(kept);
}

void Juggler::advanceTime(double dt) {
    if (_advancing) throw std::logic_error("Juggler::advanceTime: called while advancing");
    const double time = nonNegative(dt);
    purge();  // what a callback's exception may have left behind last time
    {
        // The inner scope ends before the final purge, which would return at once with this flag
        // still set.
        Restore<bool> advancing(_advancing, true);
        // Only what exists now takes part; items appended meanwhile wait for the next call.
        const std::size_t count = _items.size();
        for (std::size_t i = 0; i < count; ++i) {
            // A copy, not a reference: a callback may append, and a growing vector moves its
            // elements.
            const ItemPtr item = _items[i];  // kept alive while its callbacks run
            if (!item->live()) {
                item->removed = true;
                continue;
            }
            switch (item->kind) {
                case Item::Kind::Tween:
                    advanceTween(*item, time);
                    break;
                case Item::Kind::Call:
                    advanceCall(*item, time);
                    break;
                case Item::Kind::Object:
                    if (auto object = item->object.lock()) object->advanceTime(time);
                    break;
            }
        }
    }
    purge();
}

// The smallest wait over the live items. With a tween starting in 0.5 and a call of 2.0 that has
// run 1.7, the answer is about 0.3.
double Juggler::nextDue() const {
    double due = std::numeric_limits<double>::infinity();
    for (const auto& item : _items) {
        if (!item->live()) continue;
        switch (item->kind) {
            case Item::Kind::Tween:
                if (item->wait > 0.0) {
                    due = std::min(due, item->wait - item->credit);
                } else {
                    // A running tween without a frame interval makes the answer 0, a change on
                    // every frame. With an interval of 0.1 and 0.04 left, it is 0.04, so the end
                    // is not slept through.
                    const double left = item->duration - item->elapsed - item->credit;
                    due = std::min(due, item->opts.frameInterval > 0.0
                                            ? std::min(item->opts.frameInterval, left)
                                            : 0.0);
                }
                break;
            case Item::Kind::Call:
                due = std::min(due, item->wait - item->elapsed - item->credit);
                break;
            case Item::Kind::Object:
                if (auto object = item->object.lock()) due = std::min(due, object->nextDue());
                break;
        }
        if (due <= 0.0) return 0.0;
    }
    return due;
}

void Juggler::advanceCall(Item& call, double time) {
    call.elapsed += time + std::exchange(call.credit, 0.0);
    if (call.elapsed + kTimeEpsilon < call.wait) return;
    // Marked before fn runs, so a call that throws is not repeated on the next frame.
    call.removed = true;
    Restore<double> carry(_carry, overshoot(call.elapsed, call.wait));
    if (call.fn) call.fn();
}

// Each turn of the loop handles a wait and a run, so one long frame can cross several. With
// duration 1, repeat delay 0.5 and a step of 1.75, the first run ends with 0.75 left, the wait
// takes 0.5 and the second run stands at 0.25.
void Juggler::advanceTween(Item& tw, double time) {
    time += std::exchange(tw.credit, 0.0);
    const TweenOptions& o = tw.opts;
    for (;;) {
        if (tw.wait > 0.0) {
            if (time + kTimeEpsilon < tw.wait) {
                tw.wait -= time;
                return;
            }
            time -= tw.wait;
            tw.wait = 0.0;
        }
        // Happens once per tween, not per run; repeats reuse the start value found here.
        if (!tw.started) {
            tw.started = true;
            if (!tw.hasFrom) {
                tw.from = tw.prop.get();
            } else if (o.delay > 0.0) {
                // With no delay the start value was already set in addTween.
                tw.prop.set(tw.from);
                if (!alive(tw)) return;
            }
            tw.runFrom = tw.from;
            tw.runTo = tw.to;
            if (o.onStart) {
                o.onStart();
                if (!alive(tw)) return;
            }
        }

        tw.elapsed += time;
        if (tw.elapsed + kTimeEpsilon < tw.duration) {
            // The duration is above zero here, since a tween of no length fails the test above and
            // goes straight to its end.
            const double t = tw.elapsed / tw.duration;
            tw.prop.set(tw.runFrom +
                        (tw.runTo - tw.runFrom) * ease(o.transition, t, o.amplitude, o.period));
            if (!alive(tw)) return;
            if (o.onUpdate) o.onUpdate();
            return;
        }

        // The run has ended: its end value is set exactly.
        const double leftover = overshoot(tw.elapsed, tw.duration);
        ++tw.runsDone;
        // repeatCount counts runs in total: 1 plays once, 3 plays three times, 0 has no last run.
        const bool last = o.repeatCount != 0 && tw.runsDone >= o.repeatCount;
        // Finished before its last callbacks, so they may start a tween of the same key.
        if (last) tw.removed = true;
        tw.prop.set(tw.runTo);
        if (!alive(tw)) return;
        if (o.onUpdate) {
            o.onUpdate();
            if (!alive(tw)) return;
        }
        if (last) {
            // In force only while onComplete runs, so just what it starts receives the leftover
            // time.
            Restore<double> carry(_carry, leftover);
            if (o.onComplete) o.onComplete();
            return;
        }

        // A tween from 0 to 10 next runs from 10 to 0; without reverse it starts at 0 again.
        if (o.reverse) std::swap(tw.runFrom, tw.runTo);
        tw.elapsed = 0.0;
        tw.wait = o.repeatDelay;
        if (o.onRepeat) {
            o.onRepeat();
            if (!alive(tw)) return;
        }
        // The frame ends on the run's end value unless time is left for the next run.
        if (leftover == 0.0) return;
        // A forever tween of no length would spin here: one run per frame is enough.
        if (o.repeatCount == 0 && tw.duration + o.repeatDelay <= kTimeEpsilon) return;
        time = leftover;
    }
}

}  // namespace pf
