// The main menu in the real app, headless: nothing before the pictures, the heart's fill, the
// layout on three screen shapes, the test buttons with the banner, More Games, and how many
// frames the idle menu draws.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <optional>

#include "app/modules/language/model/LanguageManager.hpp"
#include "app/modules/resources/model/IAssetModel.hpp"
#include "app/modules/screenmanager/controller/event/ScreenChangeEvent.hpp"
#include "app/modules/screenmanager/model/ScreenList.hpp"
#include "app/modules/screenmanager/transitions/CircleTransitionParams.hpp"
#include "app/services/core/QuentaConfig.hpp"
#include "platform/device/SdlRenderer.hpp"
#include "tests/support/MenuApp.hpp"

namespace {

// Stands in for a test screen: ready as soon as it is on the stage.
class StubTestScreen : public ScreenBase {
public:
    StubTestScreen() {
        _sub = addEventListener(pf::DisplayEvents::ADDED_TO_STAGE, [this](pf::Event& e) {
            if (e.target() == this) contentReady();
        });
    }
    void didExitScene() override { removeFromParent(); }

private:
    pf::Subscription _sub;
};

// A picture set that holds nothing.
class NoPictures : public IAssetModel {
public:
    pf::TexturePtr getPermanentAsset(const std::string&) const override { return nullptr; }
    std::vector<pf::TexturePtr> getPermanentAssets(const std::string&) const override { return {}; }
};

pf::Rect boundsOf(MainMenuVC& menu, const std::string& name) {
    auto part = menu.getChildByName(name);
    if (!part) {
        ADD_FAILURE() << "no part named " << name;
        return {};
    }
    return part->getBounds(nullptr);
}

}  // namespace

TEST(MainMenu, ShowsNothingBeforeThePicturesThenReplacesLoading) {
    // Asked for at start, the menu waits empty and hidden while "Loading..." shows. The pictures
    // can only land in a frame, and none has run yet.
    MenuApp app(1080, 1920, false);
    auto menu = app.menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(GameConfig::permanentAssetsLoaded);
    EXPECT_FALSE(menu->visible());
    EXPECT_EQ(menu->numChildren(), 0);
    EXPECT_NE(app.app->game().getChildByName("_loadingText"), nullptr);
    EXPECT_FALSE(app.app->driver->hasVisibleText("Pick your test"));
    app.until([] { return GameConfig::permanentAssetsLoaded; }, "the permanent pictures");
    EXPECT_EQ(app.menu(), menu);
    EXPECT_TRUE(menu->visible());
    EXPECT_FLOAT_EQ(menu->alpha(), 1);
    EXPECT_EQ(app.app->game().getChildByName("_loadingText"), nullptr);
    EXPECT_TRUE(pf::Log::contains("main menu med"));
    EXPECT_TRUE(pf::Log::contains("entered to mainmenu"));

    // The content, in drawing order, with the language table's texts.
    const std::vector<std::string> order = {
        "topHeaderImg", "headerTf",    "MMImg",       "MFImg",       "FFImg",
        "heartMc",      "pickTestTf",  "nameBtn",     "palmBtn",     "cameraBtn",
        "moreGameTf",   "moreGameBtn", "nameMatchTf", "palmMatchTf", "photoMatchTf"};
    ASSERT_EQ(menu->numChildren(), static_cast<int>(order.size()));
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(menu->getChildAt(static_cast<int>(i))->name(), order[i]);
    for (const char* text :
         {"Cupidore", "Pick your test", "Name Match", "Palm Match", "Photo Match", "More Games"}) {
        EXPECT_TRUE(app.app->driver->hasVisibleText(text)) << text;
    }
}

TEST(MainMenu, HeartFillsTwoSecondsAfterTheContentOvershootsAndSettlesOnFrame40) {
    MenuApp app;
    auto heart = app.menu()->heart();
    ASSERT_NE(heart, nullptr);
    EXPECT_GE(heart->numFrames(), 55);
    auto& juggler = app.app->engine().juggler();
    // The content was built in the frame that just ran.
    double elapsed = 1.0 / 60;
    int peak = 0;
    for (int i = 0; i < 5 * 60; ++i) {
        if (elapsed < 2.0 - 1e-9) {
            ASSERT_EQ(heart->currentFrame(), 0) << "at " << elapsed << " s";
            ASSERT_FALSE(heart->isPlaying());
            ASSERT_TRUE(juggler.contains(heart.get()));
        } else if (elapsed > 3.0 + 1e-9) {
            ASSERT_EQ(heart->currentFrame(), MainMenuVC::FILL_FRAME) << "at " << elapsed << " s";
        }
        peak = std::max(peak, heart->currentFrame());
        app.app->frames(1);
        elapsed += 1.0 / 60;
    }
    EXPECT_GT(peak, MainMenuVC::FILL_FRAME);
    EXPECT_LE(peak, 54);
}

TEST(MainMenu, LayoutHoldsOnShortAndTallScreens) {
    struct Case {
        int w, h;
        float canvasH;
        int steps;  // 10 % steps of the heart from its first scale
        float gap;
        // Tablets: a shallower header and smaller pictures keep the heart at its first size.
        bool shortCanvas = false;
    };
    for (const Case c : {Case{1080, 1920, 1280, 4, 33}, Case{1080, 2340, 1560, 7, 78},
                         Case{1536, 2048, 960, 0, 40.0f / 3, true}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        MenuApp app(c.w, c.h);
        auto menu = app.menu();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->numChildren(), 15);

        // Nothing leaves the canvas.
        for (const auto& part : menu->children()) {
            const pf::Rect b = part->getBounds(nullptr);
            EXPECT_GE(b.x, -0.01f) << part->name();
            EXPECT_GE(b.y, -0.01f) << part->name();
            EXPECT_LE(b.right(), 720.01f) << part->name();
            EXPECT_LE(b.bottom(), c.canvasH + 0.01f) << part->name();
        }

        // Top to bottom, nothing overlaps.
        const pf::Rect header = boundsOf(*menu, "topHeaderImg"), heart = boundsOf(*menu, "heartMc"),
                       prompt = boundsOf(*menu, "pickTestTf"), more = boundsOf(*menu, "moreGameTf");
        EXPECT_FLOAT_EQ(header.width, 720);
        EXPECT_FLOAT_EQ(header.height, c.shortCanvas ? MainMenuVC::SHORT_HEADER_HEIGHT : 150);
        EXPECT_FLOAT_EQ(more.y, c.canvasH - 200);
        const pf::Rect moreRect = boundsOf(*menu, "moreGameBtn");
        EXPECT_EQ(moreRect.y, more.y);
        EXPECT_EQ(moreRect.height, more.height);
        float rowBottom = 0;
        for (const char* name : {"MMImg", "MFImg", "FFImg"}) {
            const pf::Rect row = boundsOf(*menu, name);
            if (c.shortCanvas) {
                EXPECT_FLOAT_EQ(row.y, header.bottom() + MainMenuVC::SHORT_GAP) << name;
                EXPECT_FLOAT_EQ(row.height, 130 * MainMenuVC::SHORT_PICTURE_SCALE) << name;
            } else {
                EXPECT_FLOAT_EQ(row.y + row.height / 2, header.bottom() + 75) << name;
            }
            EXPECT_GE(row.y, header.bottom()) << name;
            rowBottom = std::max(rowBottom, row.bottom());
        }
        EXPECT_FLOAT_EQ(heart.x + heart.width / 2, 360);
        EXPECT_NEAR(heart.y - rowBottom, c.gap, 0.01);
        EXPECT_NEAR(prompt.y - heart.bottom(), c.gap, 0.01);
        EXPECT_NEAR(menu->heart()->scaleX(), MainMenuVC::HEART_SCALE * std::pow(1.1f, c.steps),
                    1e-3);
        EXPECT_FLOAT_EQ(menu->heart()->scaleX(), menu->heart()->scaleY());

        const std::pair<std::shared_ptr<pf::Button>, const char*> buttons[] = {
            {menu->nameBtn, "nameMatchTf"},
            {menu->palmBtn, "palmMatchTf"},
            {menu->cameraBtn, "photoMatchTf"}};
        const float centres[] = {144, 360, 576};
        float lastRight = 0;
        for (int i = 0; i < 3; ++i) {
            const auto& button = buttons[i].first;
            ASSERT_NE(button, nullptr);
            const pf::Rect b = button->getBounds(nullptr),
                           caption = boundsOf(*menu, buttons[i].second);
            // A button's position is its centre.
            EXPECT_FLOAT_EQ(button->x(), centres[i]);
            EXPECT_FLOAT_EQ(b.x + b.width / 2, button->x());
            EXPECT_FLOAT_EQ(b.y + b.height / 2, button->y());
            EXPECT_GE(b.y, prompt.bottom());
            EXPECT_FLOAT_EQ(b.bottom(), caption.y);
            EXPECT_FLOAT_EQ(caption.y, more.y - 35);
            EXPECT_LE(caption.bottom(), more.y);
            EXPECT_FLOAT_EQ(caption.width, b.width);
            EXPECT_GE(b.x, lastRight);
            lastRight = b.right();
        }

        // The heart stopped growing at the first gap of 40 or less, or where one more step would
        // leave the canvas; it shrank only as far as needed to undo a negative gap.
        if (c.steps > 0) {
            EXPECT_TRUE(c.gap <= MainMenuVC::GROWTH_GAP || heart.width * 1.1f > 720);
        }
        if (c.steps < 0) {
            const float bigger = heart.height * 1.1f;
            EXPECT_LT(
                (menu->nameBtn->getBounds(nullptr).y - rowBottom - bigger - prompt.height) / 3, 0);
        }
        EXPECT_GE(c.gap, 0);
    }
}

TEST(MainMenu, TestButtonsHideTheBannerAndCloseTheCircleOnThemselves) {
    MenuApp app;
    for (const auto& name : {ScreenList::NAME, ScreenList::PALM, ScreenList::PHOTO}) {
        app.screens().registerScreen(name, [] { return std::make_shared<StubTestScreen>(); });
    }
    auto& ads = pf::AdSimulator::instance();
    app.until([&] { return ads.bannerShown("admob"); }, "the start-of-game banner");

    struct Change {
        std::string screen, transition;
        std::optional<CircleTransitionParams> params;
        bool bannerShown;
    };
    std::vector<Change> changes;
    auto sub = app.app->game().context()->eventDispatcher().addEventListener(
        ScreenChangeEvent::CHANGE_SCREEN, [&](pf::Event& e) {
            auto* change = e.as<ScreenChangeEvent>();
            ASSERT_NE(change, nullptr);
            std::optional<CircleTransitionParams> params;
            if (const auto* p = std::any_cast<CircleTransitionParams>(&change->parameter))
                params = *p;
            changes.push_back(
                {change->screenName, change->transition, params, ads.bannerShown("admob")});
        });

    struct Pick {
        std::shared_ptr<pf::Button> MainMenuVC::*button;
        std::string screen;
    };
    for (const Pick& pick : {Pick{&MainMenuVC::nameBtn, ScreenList::NAME},
                             Pick{&MainMenuVC::palmBtn, ScreenList::PALM},
                             Pick{&MainMenuVC::cameraBtn, ScreenList::PHOTO}}) {
        SCOPED_TRACE(pick.screen);
        auto menu = app.menu();
        ASSERT_NE(menu, nullptr);
        auto button = (*menu).*pick.button;
        std::weak_ptr<pf::MovieClip> heart = menu->heart();
        changes.clear();
        app.tap(*button);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].screen, pick.screen);
        EXPECT_EQ(changes[0].transition, ScreenTransition::CIRCLE);
        EXPECT_FALSE(changes[0].bannerShown);
        ASSERT_TRUE(changes[0].params.has_value());
        EXPECT_FLOAT_EQ(static_cast<float>(changes[0].params->x), button->x());
        EXPECT_FLOAT_EQ(static_cast<float>(changes[0].params->y), button->y());
        EXPECT_DOUBLE_EQ(changes[0].params->time, 0.5);
        EXPECT_TRUE(changes[0].params->dispatch != nullptr);

        // Behind the closed circle the test replaces the menu, whose heart leaves the frame clock.
        app.app->seconds(0.6);
        EXPECT_EQ(app.screens().screenModelData().currentScreen, pick.screen);
        EXPECT_FALSE(menu->isOnStage());
        if (auto h = heart.lock()) {
            EXPECT_FALSE(app.app->engine().juggler().contains(h.get()));
        }
        EXPECT_FALSE(ads.bannerShown("admob"));

        // Back: the menu is rebuilt at once, asks for the banner again and fills its heart anew.
        ScreenChangeEvent back(ScreenChangeEvent::CHANGE_SCREEN, ScreenList::MAIN_MENU,
                               ScreenTransition::CIRCLE,
                               CircleTransitionParams{changes[0].params->dispatch, 360, 640, 0.5});
        app.post(back);
        auto again = app.menu();
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again, menu);
        EXPECT_EQ(again->numChildren(), 15);
        EXPECT_TRUE(ads.bannerShown("admob"));
        app.app->seconds(1.9);
        EXPECT_EQ(again->heart()->currentFrame(), 0);
        app.app->seconds(1.2);
        EXPECT_EQ(again->heart()->currentFrame(), MainMenuVC::FILL_FRAME);
    }
}

TEST(MainMenu, MoreGamesRaisesItsEventFromTheTextAndTheMenuStays) {
    // No store page really opens from a test.
    const std::string platform = QuentaConfig::platform;
    QuentaConfig::platform = "";
    MenuApp app;
    auto menu = app.menu();
    int raised = 0;
    auto sub = menu->addEventListener(MainMenuVC::MORE_GAME, [&](pf::Event&) { ++raised; });
    // The text takes no touches; the rectangle over it does.
    EXPECT_FALSE(menu->moreGameTf()->touchable());
    EXPECT_EQ(app.app->script("tap More Games\n"), 0);
    EXPECT_EQ(raised, 1);
    app.app->seconds(1);
    EXPECT_EQ(app.menu(), menu);
    EXPECT_EQ(app.screens().screenModelData().currentScreen, ScreenList::MAIN_MENU);
    QuentaConfig::platform = platform;
}

// The figure: on the idle menu, with the heart settled, only frames in which something changed
// (the background's cross-fade) are drawn.
TEST(MainMenu, IdleMenuDrawsOnlyChangedFrames) {
    MenuApp app;
    app.app->seconds(3.5);
    auto& engine = app.app->engine();
    // A 1 × 1 target: drawing costs next to nothing, and the engine counts the frame as drawn.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    engine.render(pf::rendererOf(renderer), 1, 1);
    int drawn = 0, skipped = 0;
    const int heartFrame = app.menu()->heart()->currentFrame();
    for (int i = 0; i < 10 * 60; ++i) {
        app.app->frames(1);
        if (engine.wantsRender()) {
            ++drawn;
            engine.render(pf::rendererOf(renderer), 1, 1);
        } else {
            ++skipped;
        }
    }
    pf::TextureData::forgetRenderer(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    std::cout << "idle menu, 10 s after the heart settled: " << drawn << " frames drawn, "
              << skipped << " skipped\n";
    ::testing::Test::RecordProperty("framesDrawn", drawn);
    ::testing::Test::RecordProperty("framesSkipped", skipped);
    EXPECT_EQ(app.menu()->heart()->currentFrame(), heartFrame);
    EXPECT_GT(skipped, 0);
    EXPECT_GT(drawn, 0);  // the background still cross-fades
}

TEST(MainMenu, MissingPicturesAreLoggedByNameAndLeftOut) {
    pf::Log::setEcho(false);
    pf::Log::setCapture(true);
    pf::Log::clear();
    LanguageManager::setLang(LanguageManager::US);
    auto menu = std::make_shared<MainMenuVC>();
    int ready = 0;
    auto sub = menu->addEventListener(ScreenBase::ON_CONTENT_READY, [&](pf::Event&) { ++ready; });
    menu->addContent(std::make_shared<NoPictures>());
    EXPECT_EQ(ready, 1);
    for (const char* name : {"TopHeader", "MM", "MF", "FF", "Frame-", "Heart", "Palm", "Camera"}) {
        EXPECT_TRUE(pf::Log::contains(std::string("named \"") + name)) << name;
    }
    EXPECT_EQ(menu->nameBtn, nullptr);
    EXPECT_EQ(menu->heart(), nullptr);
    // The texts are there all the same.
    EXPECT_EQ(menu->pickTestTf()->text(), "Pick your test");
    EXPECT_EQ(menu->moreGameTf()->text(), "More Games");
}
