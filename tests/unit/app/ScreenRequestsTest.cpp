// Screens and popups asked for by name on the running app's bus.
#include <gtest/gtest.h>

#include "app/GameContext.hpp"
#include "app/modules/screenmanager/controller/event/ScreenChangeEvent.hpp"
#include "app/modules/screenmanager/controller/event/ScreenPopupEvent.hpp"
#include "app/modules/screenmanager/model/ScreenManagerModel.hpp"
#include "platform/display/Quad.hpp"
#include "tests/support/AppHarness.hpp"

namespace {
// A popup that takes itself off its parent as soon as it is told to leave, with no closing
// animation. The tests read the popup count straight after a dispatch, with no frame run in
// between.
class TestPopup : public ScreenBase {
public:
    TestPopup() { addChild(std::make_shared<pf::Quad>(300, 200)); }
    void didExitScene() override { removeFromParent(); }
};
}  // namespace

TEST(ScreenRequests, AnUnregisteredScreenRaisesItsErrorAfterTheTopPopupClosed) {
    AppHarness app;
    app.frames(2);
    auto* ctx = app.game().context();
    auto model = ctx->injector().getInstance<ScreenManagerModel>();
    // The factory ignores its argument and builds a new popup on each call, so two requests need
    // not share one object.
    model->registerPopup("TestPopup",
                         [](const std::any&) { return std::make_shared<TestPopup>(); });
    // Two popups tell closing the top one (2 to 1) from closing them all (2 to 0).
    for (int i = 0; i < 2; ++i) {
        ScreenPopupEvent show(ScreenPopupEvent::SHOW_POPUP, "TestPopup");
        ctx->dispatch(show);
    }
    auto manager = std::static_pointer_cast<ScreenManager>(model->manager);
    ASSERT_EQ(manager->popupCount(), 2u);
    // Plain auto takes a copy, so the failed change cannot alter what it is compared with.
    const auto before = model->screenModelData();
    ScreenChangeEvent change(ScreenChangeEvent::CHANGE_SCREEN, "ScreenList_Nowhere");
    try {
        // The error has to come out of dispatch itself; if it does not, FAIL ends the test here.
        ctx->dispatch(change);
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "There is no Screen Registered as : ScreenList_Nowhere");
    }
    // Only the top popup closed; the record and the showing screen did not change.
    EXPECT_EQ(manager->popupCount(), 1u);
    EXPECT_EQ(model->screenModelData().currentScreen, before.currentScreen);
    // The bus still works after the error went through it.
    ScreenPopupEvent closeAll(ScreenPopupEvent::CLOSE_ALL_POPUPS);
    ctx->dispatch(closeAll);
    EXPECT_EQ(manager->popupCount(), 0u);
}

TEST(ScreenRequests, BackEndsTheAppWithAPopupOpen) {
    AppHarness app;
    app.frames(2);
    auto* ctx = app.game().context();
    auto model = ctx->injector().getInstance<ScreenManagerModel>();
    model->registerPopup("TestPopup",
                         [](const std::any&) { return std::make_shared<TestPopup>(); });
    ScreenPopupEvent show(ScreenPopupEvent::SHOW_POPUP, "TestPopup");
    ctx->dispatch(show);
    // Back is not used up by closing the popup: the script passes and the exit is requested.
    EXPECT_EQ(app.script("key back\n"), 0);
    EXPECT_TRUE(app.device->exitRequested());
}
