/*
 * Checks that mediators come and go with their views. Adding a view of a mapped class below the
 * context view on the stage makes and registers its mediator inside addChild(), and taking it out
 * removes the mediator with its listeners inside removeChild(). PanelMed writes each step to the
 * journal; other mediators change the tree from their own callbacks, to show that the map copes
 * with being entered again while it works. Static counters are zeroed before each test, so serial
 * numbers start at 1.
 */
#include <functional>

#include "tests/unit/mvc/MvcFixture.hpp"

using namespace mvctest;

namespace {

class PanelView : public pf::Sprite {
public:
    explicit PanelView(std::string n = "") { setName(std::move(n)); }
};
// Adds nothing but a different class, to show that a mapping for PanelView does not extend to
// subclasses.
class FancyPanel : public PanelView {};

// Notes its life with its view's name and a serial number.
class PanelMed : public pf::Mediator {
public:
    // The serial number tells a new mediator from an old one for the same view, while alive shows
    // whether a removed one was really destroyed.
    PanelMed() : _serial(++made) { ++alive; }
    ~PanelMed() override { --alive; }
    void onRegister() override {
        // Copied once, so that later notes, including the one in onRemove(), need not reach for
        // the view.
        _name = view<PanelView>().name();
        note("register:" + _name + "#" + std::to_string(_serial));
        addContextListener("ping", [this](pf::Event&) { note("ping:" + _name); });
        // Limited to LabelEvent: a plain event of type "label" passes it by.
        addContextListener<LabelEvent>(
            "label", [this](LabelEvent& e) { note("label:" + _name + ":" + e.label); });
        addViewListener("poke", [this](pf::Event&) { note("poke:" + _name); });
        addViewListener("close", [this](pf::Event&) {
            // Removes this mediator while its own listener is running. The map must keep the
            // object alive until the listener returns, as the next line reads a member.
            viewPtr()->removeFromParent();
            note("closed:" + _name);  // this mediator is still whole here
        });
        // A copy that the tests call after the mediator, and then the context, is gone.
        saved = dispatcher();
    }
    void onRemove() override { note("remove:" + _name); }

    static inline int made = 0, alive = 0;
    static inline std::function<void(pf::Event&)> saved;

private:
    int _serial;
    std::string _name;
};

// A view whose mediator adds a mapped child to it while registering.
class SpawnerView : public pf::Sprite {};
class SpawnerMed : public pf::Mediator {
public:
    // The child's mediator is registered inside this call, so the map is entered a second time
    // before the first registration has finished.
    void onRegister() override {
        view<SpawnerView>().addChild(std::make_shared<PanelView>("spawned"));
    }
};

// A view whose mediator takes it out of the tree while registering.
class LeaverView : public pf::Sprite {};
class LeaverMed : public pf::Mediator {
public:
    void onRegister() override {
        note("leaver register");
        viewPtr()->removeFromParent();
        // Added after the view has already left. The mediator is being dropped, so this listener
        // must not stay on the bus.
        addContextListener("ping", [](pf::Event&) { note("ping:leaver"); });
    }
    void onRemove() override { note("leaver remove"); }
};

// A view whose mediator asks, when removed, for a replacement panel.
class ReplacedView : public pf::Sprite {};
class ReplacedMed : public pf::Mediator {
public:
    void onRegister() override {
        // Its note must not appear: the post in onRemove() has this very type, so the listener
        // must be off the bus before onRemove() runs.
        addContextListener("replace",
                           [](pf::Event&) { note("replaced mediator heard its own post"); });
    }
    void onRemove() override {
        pf::Event e("replace");
        dispatch(e);
    }
};
class AddReplacement : public pf::Command {
public:
    void execute() override { contextView().addChild(std::make_shared<PanelView>("replacement")); }
};

// Mapped before the context starts.
class BadgeView : public pf::Sprite {};
class BadgeMed : public pf::Mediator {
public:
    void onRegister() override { note("badge"); }
};

class MappingContext : public pf::Context {
public:
    using pf::Context::Context;
    void startup() override {
        // Mapped before the base class carries on, so that panels already in the tree get their
        // mediators before the start is complete.
        mediatorMap().mapView<PanelView, PanelMed>();
        pf::Context::startup();
    }
};

class CountMediators : public pf::Command {
public:
    void execute() override {
        note("mediators:" + std::to_string(context().mediatorMap().mediatorCount()));
    }
};

class Mediators : public MvcFixture {
protected:
    void SetUp() override {
        MvcFixture::SetUp();
        PanelMed::made = PanelMed::alive = 0;
    }
    void TearDown() override {
        // The saved function is static and would otherwise stay around for the following tests.
        PanelMed::saved = nullptr;
        MvcFixture::TearDown();
    }
    void startWithPanels() {
        start();
        context->mediatorMap().mapView<PanelView, PanelMed>();
    }
    void poke(pf::DisplayObject& view, const std::string& type) { view.dispatchEventWith(type); }
};

}  // namespace

TEST_F(Mediators, MadeInsideAddChildAndGoneWithTheirListenersWhenTheViewLeaves) {
    startWithPanels();
    auto panel = std::make_shared<PanelView>("p");
    root->addChild(panel);
    EXPECT_EQ(journal(), (Journal{"register:p#1"}));
    // Asked by address, right after addChild() returned and with no further step in between.
    EXPECT_TRUE(context->mediatorMap().hasMediatorFor(panel.get()));

    post("ping");
    poke(*panel, "poke");
    post("label");  // not a LabelEvent: passed over
    LabelEvent labelled("label", "x");
    context->dispatch(labelled);
    EXPECT_EQ(journal(), (Journal{"register:p#1", "ping:p", "poke:p", "label:p:x"}));

    journal().clear();
    // The checks that follow look at both sides, since the mediator listened on the context's bus
    // as well as on the view itself.
    root->removeChild(panel);
    EXPECT_EQ(journal(), (Journal{"remove:p"}));
    EXPECT_EQ(context->mediatorMap().mediatorCount(), 0u);
    EXPECT_EQ(PanelMed::alive, 0);
    EXPECT_FALSE(context->eventDispatcher().hasEventListener("ping"));
    EXPECT_FALSE(panel->hasEventListener("poke"));
    post("ping");
    poke(*panel, "poke");
    EXPECT_EQ(journal(), (Journal{"remove:p"}));

    std::weak_ptr<PanelView> watch = panel;
    // The test's pointer is the last owner. If the map or a listener still held the view, watch
    // would not expire.
    panel.reset();
    EXPECT_TRUE(watch.expired());
}

TEST_F(Mediators, OnlyExactClassesOnTheStageBelowTheContextViewAreMediated) {
    startWithPanels();
    // Three near misses: a subclass in the right place, a mapped view on the stage but beside the
    // context view, and a mapped view whose parent is not on the stage at all.
    root->addChild(std::make_shared<FancyPanel>());
    stage->addChild(std::make_shared<PanelView>("outside"));
    auto offStage = std::make_shared<pf::Sprite>();
    offStage->addChild(std::make_shared<PanelView>("off"));
    EXPECT_EQ(context->mediatorMap().mediatorCount(), 0u);
    EXPECT_TRUE(journal().empty());
}

TEST_F(Mediators, ViewInTheTreeBeforeStartupIsMediatedAtStartup) {
    auto panel = std::make_shared<PanelView>("early");
    root->addChild(panel);
    root->addChild(std::make_shared<BadgeView>());
    // One class mapped before the start, one in the start-up hook.
    auto ctx = std::make_unique<MappingContext>(root);
    ctx->mediatorMap().mapView<BadgeView, BadgeMed>();
    ctx->commandMap().mapEvent<CountMediators>(pf::Context::STARTUP_COMPLETE, true);
    // Mapping a class does not mediate views while the context view is off the stage, although
    // both are already in the tree.
    EXPECT_EQ(ctx->mediatorMap().mediatorCount(), 0u);
    stage->addChild(root);
    // The badge comes first although it was added second, because PanelView is not mapped until
    // startup() runs. Both mediators exist by the time the completion event is posted.
    EXPECT_EQ(journal(), (Journal{"badge", "register:early#1", "mediators:2"}));

    // The context view leaving the stage takes every mediator; coming back makes new ones.
    journal().clear();
    stage->removeChild(root);
    EXPECT_EQ(ctx->mediatorMap().mediatorCount(), 0u);
    stage->addChild(root);
    // Now both classes are mapped when the view returns, and the mediators are made in the order
    // of the children. The panel has serial 2, so it is a new object; BadgeMed notes nothing when
    // removed.
    EXPECT_EQ(journal(), (Journal{"remove:early", "register:early#2", "badge"}));
}

TEST_F(Mediators, AContainerAddedInOneCallHasItsWholeSubtreeMediated) {
    startWithPanels();
    auto box = std::make_shared<pf::Sprite>();
    auto inner = std::make_shared<pf::Sprite>();
    box->addChild(std::make_shared<PanelView>("a"));
    box->addChild(inner);
    inner->addChild(std::make_shared<PanelView>("b"));
    inner->addChild(std::make_shared<FancyPanel>());
    root->addChild(box);
    // The subtree is walked in child order, going down into inner after a. The FancyPanel gets no
    // mediator.
    EXPECT_EQ(journal(), (Journal{"register:a#1", "register:b#2"}));
    EXPECT_EQ(context->mediatorMap().mediatorCount(), 2u);

    root->removeChild(box);
    EXPECT_EQ(journal(), (Journal{"register:a#1", "register:b#2", "remove:a", "remove:b"}));
    EXPECT_EQ(PanelMed::alive, 0);
}

TEST_F(Mediators, AViewThatLeavesAndComesBackGetsAFreshMediator) {
    startWithPanels();
    auto panel = std::make_shared<PanelView>("p");
    auto other = std::make_shared<pf::Sprite>();
    root->addChild(other);
    root->addChild(panel);
    root->removeChild(panel);
    root->addChild(panel);
    other->addChild(panel);  // moving within the tree is a removal and an addition
    EXPECT_EQ(journal(),
              (Journal{"register:p#1", "remove:p", "register:p#2", "remove:p", "register:p#3"}));
    EXPECT_EQ(PanelMed::alive, 1);
}

TEST_F(Mediators, ListenerTakingItsOwnViewOutFinishesSafely) {
    startWithPanels();
    auto panel = std::make_shared<PanelView>("p");
    root->addChild(panel);
    poke(*panel, "close");
    // The removal is noted before "closed:p", since removeFromParent() does its work inside the
    // listener.
    EXPECT_EQ(journal(), (Journal{"register:p#1", "remove:p", "closed:p"}));
    EXPECT_EQ(PanelMed::alive, 0);
}

TEST_F(Mediators, DispatcherPostsAfterTheMediatorIsGoneAndNotAfterTheContext) {
    startWithPanels();
    auto panel = std::make_shared<PanelView>("p");
    root->addChild(panel);
    root->removeChild(panel);
    ASSERT_TRUE(PanelMed::saved);
    auto heard =
        context->eventDispatcher().addEventListener("late", [](pf::Event&) { note("late"); });
    pf::Event late("late");
    // The mediator is destroyed by now, so the saved function must not depend on it.
    PanelMed::saved(late);
    EXPECT_EQ(journal().back(), "late");

    context.reset();
    journal().clear();
    // With the context gone the call has to do nothing, rather than reach for a bus that no longer
    // exists.
    PanelMed::saved(late);
    EXPECT_TRUE(journal().empty());
}

TEST_F(Mediators, MapStaysConsistentWhenMediatorsChangeTheTree) {
    startWithPanels();
    auto& mediators = context->mediatorMap();
    mediators.mapView<SpawnerView, SpawnerMed>();
    mediators.mapView<LeaverView, LeaverMed>();
    mediators.mapView<ReplacedView, ReplacedMed>();
    context->commandMap().mapEvent<AddReplacement>("replace");

    // onRegister adding a mapped view.
    auto spawner = std::make_shared<SpawnerView>();
    root->addChild(spawner);
    EXPECT_TRUE(mediators.hasMediatorFor(spawner.get()));
    // One entry is enough, since SpawnerMed notes nothing itself. The count of 2 below includes
    // it.
    EXPECT_EQ(journal(), (Journal{"register:spawned#1"}));
    EXPECT_EQ(mediators.mediatorCount(), 2u);

    // onRegister taking its own view out: removed at once, and its late listener is dropped.
    journal().clear();
    auto leaver = std::make_shared<LeaverView>();
    root->addChild(leaver);
    // The removal follows within the same addChild(), so the view is already out of the tree when
    // that call returns.
    EXPECT_EQ(journal(), (Journal{"leaver register", "leaver remove"}));
    EXPECT_FALSE(mediators.hasMediatorFor(leaver.get()));
    post("ping");
    EXPECT_EQ(journal(), (Journal{"leaver register", "leaver remove", "ping:spawned"}));

    // onRemove posting an event whose command adds a mapped view; the removed mediator no
    // longer hears the bus.
    journal().clear();
    auto replaced = std::make_shared<ReplacedView>();
    root->addChild(replaced);
    root->removeChild(replaced);
    // "replaced mediator heard its own post" is absent, and the panel added by the command has
    // serial 2 after the spawned one.
    EXPECT_EQ(journal(), (Journal{"register:replacement#2"}));
    EXPECT_FALSE(mediators.hasMediatorFor(replaced.get()));
    EXPECT_EQ(mediators.mediatorCount(), 3u);  // spawner, spawned, replacement

    // A view class can be mapped just once. The extra parentheses keep the macro from splitting
    // its argument at the comma between the template arguments.
    EXPECT_THROW((mediators.mapView<PanelView, PanelMed>()), std::logic_error);
}
