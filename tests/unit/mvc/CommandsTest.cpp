/*
 * Checks a context's command map, injector and event bus through the order in which things happen.
 * Commands, listeners and injected objects call note() as they run, are made or are destroyed, and
 * each test compares the journal with the expected sequence. Posts are synchronous, so the journal
 * is complete once post() returns. Commands are made anew for each event, so what must outlast one
 * is kept in static fields, which the tests reset themselves.
 */
#include <stdexcept>

#include "tests/unit/mvc/MvcFixture.hpp"

using namespace mvctest;

namespace {

// The number makes each Note<N> a class of its own, which is what the command map tells mappings
// apart by.
template <int N>
class Note : public pf::Command {
public:
    void execute() override { note("cmd" + std::to_string(N) + ":" + event().type()); }
};

// Counts its instances, to show a new one per event, dropped inside the post.
class Counted : public pf::Command {
public:
    Counted() { ++made; }
    ~Counted() override { ++dropped; }
    // Each instance is dropped before the next is made, so the running total is also this
    // instance's number.
    void execute() override { note("counted#" + std::to_string(made)); }
    // Shared by the whole program run, so a test that counts has to zero them first.
    static inline int made = 0, dropped = 0;
};

// Posts its own event again while it runs.
class Repost : public pf::Command {
public:
    void execute() override {
        note("repost");
        // Handled before dispatch() returns. Mapped permanently, this command would call itself
        // without end, so it has to be mapped as a one-shot.
        dispatch(event());
    }
};

class ReadLabel : public pf::Command {
public:
    // eventAs() throws std::logic_error when the event is not a LabelEvent, which the mapping
    // error test relies on.
    void execute() override { note("label:" + eventAs<LabelEvent>().label); }
};

struct Alpha {
    Alpha() { note("Alpha"); }
    ~Alpha() { note("~Alpha"); }
};
// Takes the context in its constructor while Alpha takes nothing; the injector has to make both
// kinds.
struct Beta {
    explicit Beta(pf::Context& c) : context(&c) { note("Beta"); }
    ~Beta() { note("~Beta"); }
    pf::Context* context;
};

// Declares Beta, then Alpha.
class NeedsBetaThenAlpha : public pf::Command {
public:
    // Runs before execute(). The order of these calls decides which object is made first, not the
    // order of mapping.
    void prepare() override {
        beta = inject<Beta>();
        alpha = inject<Alpha>();
    }
    void execute() override {
        note("execute");
        lastBeta = beta;
    }
    std::shared_ptr<Beta> beta;
    std::shared_ptr<Alpha> alpha;
    // Keeps Beta alive after the command is gone, so the test must release it before it watches
    // the context destroy its singletons.
    static inline std::shared_ptr<Beta> lastBeta;
};

struct Shape {
    virtual ~Shape() = default;
    virtual std::string name() const = 0;
};
struct Circle : Shape {
    std::string name() const override { return "circle"; }
};

// Asks for itself while it is still being made. The injector has to notice the circle and throw,
// or the constructor would call itself forever.
struct SelfNeeding {
    explicit SelfNeeding(pf::Context& c) { c.injector().getInstance<SelfNeeding>(); }
};

// Posts "inner" and notes what happens around it.
class PostsInner : public pf::Command {
public:
    void execute() override {
        note("outer command starts");
        pf::Event inner("inner");
        dispatch(inner);
        note("outer command ends");
    }
};

}  // namespace

using Commands = MvcFixture;

TEST_F(Commands, RunInMappingOrderInsideThePostWithANewCommandEachTime) {
    start();
    auto& commands = context->commandMap();
    commands.mapEvent<Note<2>>("go");
    commands.mapEvent<Note<9>>("other");
    commands.mapEvent<Note<1>>("go");
    commands.mapEvent<Counted>("go");
    EXPECT_TRUE(commands.hasEventCommand("go"));
    EXPECT_FALSE(commands.hasEventCommand("nothing"));

    Counted::made = Counted::dropped = 0;
    post("go");
    // Note<2> comes before Note<1> because it was mapped first, and Note<9>, mapped to another
    // type, stays silent.
    EXPECT_EQ(journal(), (Journal{"cmd2:go", "cmd1:go", "counted#1"}));
    EXPECT_EQ(Counted::dropped, 1);  // dropped before the post returned
    post("go");
    EXPECT_EQ(Counted::made, 2);
    EXPECT_EQ(Counted::dropped, 2);

    commands.unmapEvent<Note<2>>("go");
    journal().clear();
    post("go");
    // The counter was not reset, so the third post makes the third instance.
    EXPECT_EQ(journal(), (Journal{"cmd1:go", "counted#3"}));
}

TEST_F(Commands, OneShotRunsOnceEvenWhenItPostsItsOwnEventAgain) {
    start();
    auto& commands = context->commandMap();
    // The mapping must be gone before execute() runs, not after it, or the inner post would find
    // Repost again.
    commands.mapEvent<Repost>("go", true);
    commands.mapEvent<Note<1>>("go");
    post("go");
    // The re-post inside Repost reaches only Note<1>; then the first post goes on to Note<1>.
    EXPECT_EQ(journal(), (Journal{"repost", "cmd1:go", "cmd1:go"}));
    EXPECT_FALSE(commands.hasEventCommand<Repost>("go"));
    post("go");
    EXPECT_EQ(journal().size(), 4u);
}

TEST_F(Commands, OnlyEventsOfTheMappedClassRunTheCommand) {
    start();
    auto& commands = context->commandMap();
    // The second class limits this mapping to LabelEvent. Without it the plain event below would
    // reach ReadLabel and make eventAs() throw.
    commands.mapEvent<ReadLabel, LabelEvent>("go", true);
    commands.mapEvent<Note<1>>("go");
    post("go");
    // A plain event of the type runs the untyped mapping only, and leaves the one-shot in place.
    EXPECT_EQ(journal(), (Journal{"cmd1:go"}));
    EXPECT_TRUE(commands.hasEventCommand<ReadLabel>("go"));
    LabelEvent labelled("go", "hello");
    context->dispatch(labelled);
    EXPECT_EQ(journal(), (Journal{"cmd1:go", "label:hello", "cmd1:go"}));
    EXPECT_FALSE(commands.hasEventCommand<ReadLabel>("go"));
}

TEST_F(Commands, MappingErrorsAreProgrammingErrors) {
    start();
    auto& commands = context->commandMap();
    commands.mapEvent<Note<1>>("go");
    // Mapping the same command to the same type twice is refused, even with a different one-shot
    // flag.
    EXPECT_THROW(commands.mapEvent<Note<1>>("go", true), std::logic_error);
    commands.unmapEvent<Note<5>>("go");  // not mapped: nothing happens
    // Accepted here, since no event class is given. The mistake shows when a plain event arrives
    // and the exception passes out of the post.
    commands.mapEvent<ReadLabel>("plain");
    EXPECT_THROW(post("plain"), std::logic_error);
}

TEST_F(Commands, SingletonsAreMadeOnceOnRequestInTheOrderAsked) {
    start();
    auto& injector = context->injector();
    injector.mapSingleton<Alpha>();
    injector.mapSingleton<Beta>();
    context->commandMap().mapEvent<NeedsBetaThenAlpha>("go");
    EXPECT_TRUE(journal().empty());  // mapping creates nothing

    post("go");
    post("go");
    // Beta is first although Alpha was mapped first, as prepare() asks for it first. The second
    // command gets the same two objects, so they are made just once.
    EXPECT_EQ(journal(), (Journal{"Beta", "Alpha", "execute", "execute"}));
    EXPECT_EQ(NeedsBetaThenAlpha::lastBeta, injector.getInstance<Beta>());
    EXPECT_EQ(NeedsBetaThenAlpha::lastBeta->context, context.get());
    // With this reference still held, Beta would outlive the context and ~Beta would be missing
    // from the journal below.
    NeedsBetaThenAlpha::lastBeta.reset();

    // Released with the context, last made first, whichever order that was.
    journal().clear();
    context.reset();
    // A second context makes the same classes in the opposite order, so the reversed destruction
    // cannot be put down to the order of mapping. It is never started: the injector works without
    // that.
    auto other = std::make_shared<RootView>();
    auto second = std::make_unique<pf::Context>(other);
    second->injector().mapSingleton<Alpha>();
    second->injector().mapSingleton<Beta>();
    second->injector().getInstance<Alpha>();
    second->injector().getInstance<Beta>();
    second.reset();
    EXPECT_EQ(journal(), (Journal{"~Alpha", "~Beta", "Alpha", "Beta", "~Beta", "~Alpha"}));
}

TEST_F(Commands, InjectorMapsInterfacesAndValuesAndRefusesTheUnmapped) {
    start();
    auto& injector = context->injector();
    EXPECT_FALSE(injector.hasMapping<Shape>());
    EXPECT_THROW(injector.getInstance<Shape>(), std::logic_error);

    injector.mapSingleton<Shape, Circle>();
    EXPECT_TRUE(injector.hasMapping<Shape>());
    EXPECT_EQ(injector.getInstance<Shape>()->name(), "circle");
    // Compares pointers: both requests give the one shared Circle.
    EXPECT_EQ(injector.getInstance<Shape>(), injector.getInstance<Shape>());

    // A replacement, as a test puts a fake in place of an adapter.
    auto fake = std::make_shared<Circle>();
    // Takes the place of the singleton mapping although its Circle has already been made and
    // handed out.
    injector.mapValue<Shape>(fake);
    EXPECT_EQ(injector.getInstance<Shape>().get(), fake.get());

    injector.mapSingleton<SelfNeeding>();
    EXPECT_THROW(injector.getInstance<SelfNeeding>(), std::logic_error);
}

// The bus tolerates listeners that change the listener table while it dispatches.
TEST_F(Commands, BusListenerRemovingItselfRunsOnce) {
    start();
    auto& bus = context->eventDispatcher();
    // Declared before the listener is added, because the listener refers to it and releases it
    // from inside its own call. The bus must keep the running function alive until it returns.
    pf::Subscription self;
    self = bus.addEventListener("go", [&](pf::Event&) {
        note("self");
        self.reset();
    });
    auto after = bus.addEventListener("go", [](pf::Event&) { note("after"); });
    post("go");
    post("go");
    // The first post reaches both listeners, as the removal must not make the bus skip the next
    // one; the second post reaches just the remaining one.
    EXPECT_EQ(journal(), (Journal{"self", "after", "after"}));
}

TEST_F(Commands, BusListenerRemovingALaterOneStopsItAtOnce) {
    start();
    auto& bus = context->eventDispatcher();
    pf::Subscription later;
    auto first = bus.addEventListener("go", [&](pf::Event&) {
        note("first");
        later.reset();
    });
    later = bus.addEventListener("go", [](pf::Event&) { note("later"); });
    post("go");
    // The later listener was registered when the post began, but it is silent from the moment its
    // subscription is released.
    EXPECT_EQ(journal(), (Journal{"first"}));
}

TEST_F(Commands, BusListenerAddedDuringAPostHearsTheNextOne) {
    start();
    auto& bus = context->eventDispatcher();
    pf::Subscription added;
    auto adder = bus.addEventListener("go", [&](pf::Event&) {
        note("adder");
        // The check on active() keeps the second post from replacing the subscription.
        if (!added.active()) added = bus.addEventListener("go", [](pf::Event&) { note("added"); });
    });
    post("go");
    EXPECT_EQ(journal(), (Journal{"adder"}));
    post("go");
    // The first post gives "adder" alone, the second "adder" and then "added", which was put in at
    // the end of the table.
    EXPECT_EQ(journal(), (Journal{"adder", "adder", "added"}));
}

TEST_F(Commands, EventPostedByACommandIsHandledInsideIt) {
    start();
    context->commandMap().mapEvent<PostsInner>("go");
    context->commandMap().mapEvent<Note<1>>("inner");
    auto listener = context->eventDispatcher().addEventListener(
        "inner", [](pf::Event&) { note("inner listener"); });
    auto later = context->eventDispatcher().addEventListener(
        "go", [](pf::Event&) { note("later go listener"); });
    post("go");
    // The inner event runs through its command and its listener before dispatch() returns to the
    // outer command. The remaining listener for "go" has to wait until that command has ended.
    EXPECT_EQ(journal(), (Journal{"outer command starts", "cmd1:inner", "inner listener",
                                  "outer command ends", "later go listener"}));
}
