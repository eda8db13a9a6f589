/*
 * Checks when a context starts and how it is bound to its view. A context made on a view off the
 * stage waits until that view arrives there, directly or through a parent, and starts once. The
 * journal records the startup() hook and the STARTUP_COMPLETE event, so the tests can tell their
 * order and number. Listeners and commands for the start must be set up before the view joins the
 * stage.
 */
#include <stdexcept>

#include "tests/unit/mvc/MvcFixture.hpp"

using namespace mvctest;

namespace {

class CountingContext : public pf::Context {
public:
    using pf::Context::Context;
    void startup() override {
        // Noted before the base class carries on with the start, so "startup" precedes what the
        // completion event sets off.
        note("startup");
        pf::Context::startup();
    }
};

class NoteStartup : public pf::Command {
public:
    void execute() override { note("startupComplete"); }
};

class FindContextView : public pf::Command {
public:
    void execute() override {
        note("contextView");
        found = &contextView();
    }
    // Does not own the view, and the test sets it back to null so that it does not dangle once the
    // view is gone.
    static inline pf::DisplayObjectContainer* found = nullptr;
};

}  // namespace

using ContextStart = MvcFixture;

TEST_F(ContextStart, StartsOnceWhenItsViewReachesTheStage) {
    auto parent = std::make_shared<pf::Sprite>();
    parent->addChild(root);
    auto ctx = std::make_unique<CountingContext>(root);
    // The subscription has to be held in a variable, because the listener goes away with it.
    auto sub = ctx->eventDispatcher().addEventListener(pf::Context::STARTUP_COMPLETE,
                                                       [](pf::Event&) { note("startupComplete"); });
    EXPECT_FALSE(ctx->started());

    // Through a parent that joins the stage, and only the first time.
    stage->addChild(parent);
    EXPECT_TRUE(ctx->started());
    stage->removeChild(parent);
    stage->addChild(parent);
    EXPECT_EQ(journal(), (Journal{"startup", "startupComplete"}));
}

TEST_F(ContextStart, ContextOnAViewAlreadyOnTheStageStartsAtOnce) {
    stage->addChild(root);
    // The constructor refuses a view already on the stage: a virtual call from the base
    // constructor would not reach CountingContext::startup(). create() can start the context once
    // it is fully built.
    EXPECT_THROW(CountingContext ctx(root), std::logic_error);

    auto ctx = pf::Context::create<CountingContext>(root);
    EXPECT_TRUE(ctx->started());
    EXPECT_EQ(journal(), (Journal{"startup"}));
}

TEST_F(ContextStart, OneShotStartupCommandsRunOnceInOrder) {
    auto ctx = std::make_unique<pf::Context>(root);
    ctx->commandMap().mapEvent<FindContextView>(pf::Context::STARTUP_COMPLETE, true);
    ctx->commandMap().mapEvent<NoteStartup>(pf::Context::STARTUP_COMPLETE, true);
    stage->addChild(root);
    EXPECT_EQ(FindContextView::found, root.get());
    EXPECT_EQ(journal(), (Journal{"contextView", "startupComplete"}));
    // Both mappings were one-shots, so none is left for this type after the start.
    EXPECT_FALSE(ctx->commandMap().hasEventCommand(pf::Context::STARTUP_COMPLETE));
    FindContextView::found = nullptr;
}

TEST_F(ContextStart, HoldsItsViewWeakly) {
    auto view = std::make_shared<pf::Sprite>();
    std::weak_ptr<pf::Sprite> watch = view;
    auto ctx = std::make_unique<pf::Context>(view);
    // Gives up the sole owner; had the context kept a shared pointer, watch would not expire.
    // contextView() then returns null.
    view.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(ctx->contextView(), nullptr);
    EXPECT_THROW(pf::Context(nullptr), std::logic_error);
}
