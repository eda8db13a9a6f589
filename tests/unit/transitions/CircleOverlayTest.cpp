// The circle overlay in a small test context with the real picture set: the look of a circle
// change at its key moments (written as PNGs), touches during it, and the point rules.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/modules/resources/controller/BootstrapResources.hpp"
#include "app/modules/resources/model/AssetModel.hpp"
#include "app/modules/screenmanager/controller/BootstrapScreenManager.hpp"
#include "app/modules/screenmanager/controller/event/ScreenChangeEvent.hpp"
#include "app/modules/screenmanager/model/ScreenManagerModel.hpp"
#include "app/modules/screenmanager/transitions/CircleTransitionParams.hpp"
#include "app/screens/circletransition/controller/BootstrapCircleTransition.hpp"
#include "app/screens/circletransition/view/CircleTransitionVC.hpp"
#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/device/SdlRenderer.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/media/PngCodec.hpp"
#include "platform/mvc/Context.hpp"
#include "tests/unit/transitions/TransitionTestScreens.hpp"

using namespace transitiontest;

namespace {

// Written as 0xRRGGBB without alpha, the form in which Shot::at() returns a pixel.
constexpr std::uint32_t RED = 0xE20C19, BLUE = 0x00489A, WHITE = 0xFFFFFF;

// The modules the overlay needs, bootstrapped as the app does.
class TestContext : public pf::Context {
public:
    using pf::Context::Context;
    // The commands are mapped before the base class starts up, so that they are in place when
    // STARTUP_COMPLETE is dispatched.
    void startup() override {
        commandMap().mapEvent<BootstrapScreenManager>(STARTUP_COMPLETE, true);
        commandMap().mapEvent<BootstrapCircleTransition>(STARTUP_COMPLETE, true);
        commandMap().mapEvent<BootstrapResources>(STARTUP_COMPLETE, true);
        pf::Context::startup();
    }
};

// Drawn at 0.75 device pixels per canvas unit, into a 540 × 960 software surface.
class CircleOverlay : public EngineFixture {
protected:
    // Both sides give the same scale, 540 / 720 = 960 / 1280 = 0.75, which Shot relies on to turn
    // canvas points into pixels.
    CircleOverlay() : EngineFixture({0, 0, 540, 960}) {}

    void SetUp() override {
        EngineFixture::SetUp();
        pf::Log::setEcho(false);
        pf::Log::setCapture(true);
        pf::Log::clear();
        // A process-wide flag: cleared here so that the check at the end of the set-up proves this
        // test's own loading, and again in TearDown for the next test.
        GameConfig::permanentAssetsLoaded = false;
        pf::Files::setInstallDir(std::string(CUPIDORE_SOURCE_DIR) + "/assets");
        auto rootView = std::static_pointer_cast<pf::DisplayObjectContainer>(engine->root());
        context = pf::Context::create<TestContext>(rootView);
        screens = context->injector().getInstance<ScreenManagerModel>();
        // Registered as a factory, so a change to this name makes a new screen instead of reusing
        // an old one.
        screens->registerScreen("Red",
                                [] { return std::make_shared<TestScreen>("red", RED, true); });
        screens->registerScreen("Blue",
                                [] { return std::make_shared<TestScreen>("blue", BLUE, true); });
        screens->manager->setDisplay(*rootView);
        // The manager fits the view port to the canvas when it is made; the entry class then
        // fits it to the device, as here.
        engine->setViewPort({0, 0, 540, 960});
        // As the root does: the overlay above everything, then the pictures.
        overlay = std::make_shared<CircleTransitionVC>();
        // Added before the loading starts, so it has to wait for the pictures and build itself
        // when they arrive. The first test covers the other order.
        root().addChild(overlay);
        context->injector().getInstance<AssetModel>()->loadPermanentAssets();
        settle();
        ASSERT_TRUE(GameConfig::permanentAssetsLoaded);
        ASSERT_TRUE(overlay->isBuilt());
    }
    // The overlay and the model are let go before the context they were wired through, and the
    // context before the engine whose root it was given.
    void TearDown() override {
        overlay.reset();
        screens.reset();
        context.reset();
        GameConfig::permanentAssetsLoaded = false;
        EngineFixture::TearDown();
    }

    // Alternates between running the queue and sleeping 1 ms, which gives work on other threads
    // time to finish. It gives up after 20000 rounds, at least 20 seconds, without failing; the
    // caller has to check the result, as SetUp does.
    static void settle() {
        auto& q = pf::MainThreadQueue::instance();
        for (int i = 0; i < 20000 && (q.pendingWork() > 0 || q.size() > 0); ++i) {
            q.drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        q.drain();
    }
    void post(pf::Event& e) { context->dispatch(e); }
    // Sends the change the way the app does, as an event through the context. The circle waits 0.5
    // s, or 30 steps, before the screens swap; an instant change is given the same parameters.
    void changeTo(const std::string& screen, const std::string& transition, double x = 0,
                  double y = 0) {
        // A plain pointer, so that the stored callback does not own the context; the fixture keeps
        // the context alive until TearDown.
        auto* ctx = context.get();
        ScreenChangeEvent e(
            ScreenChangeEvent::CHANGE_SCREEN, screen, transition,
            CircleTransitionParams{[ctx](pf::Event& ev) { ctx->dispatch(ev); }, x, y, 0.5});
        post(e);
    }
    // Already the new screen right after changeTo(), even while the old one is still on display.
    std::shared_ptr<ScreenBase> current() const { return screens->manager->currentScreen(); }

    std::unique_ptr<TestContext> context;
    std::shared_ptr<ScreenManagerModel> screens;
    std::shared_ptr<CircleTransitionVC> overlay;
};

// Renders the canvas into a software surface, writes it as PNG, and reads pixels at canvas points.
class Shot {
public:
    // Draws the canvas once, as it is at this moment; later steps do not change the picture.
    // Presenting makes SDL carry out any drawing it has batched before the pixels are read.
    explicit Shot(pf::DisplayEngine& engine) {
        _surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
        _renderer = SDL_CreateSoftwareRenderer(_surface);
        engine.render(pf::rendererOf(_renderer), 540, 960);
        SDL_RenderPresent(_renderer);
    }
    // Order matters: textures made for this renderer are forgotten while it still exists, and the
    // renderer goes before the surface it draws into.
    ~Shot() {
        pf::TextureData::forgetRenderer(_renderer);
        SDL_DestroyRenderer(_renderer);
        SDL_FreeSurface(_surface);
    }
    // A copy would destroy the same renderer and surface a second time.
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;

    // Scales and truncates: (700, 1260) reads pixel (525, 945). Rows are found by the pitch in
    // bytes, since a row may be padded. There is no range check, so x must stay below 720 and y
    // below 1280.
    std::uint32_t at(float canvasX, float canvasY) const {
        const int px = static_cast<int>(canvasX * 0.75f), py = static_cast<int>(canvasY * 0.75f);
        const auto* row = static_cast<const std::uint8_t*>(_surface->pixels) + py * _surface->pitch;
        return reinterpret_cast<const std::uint32_t*>(row)[px] & 0xFFFFFF;
    }
    void write(const std::string& file) const {
        pf::Raster r(540, 960);
        for (int y = 0; y < 960; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(_surface->pixels) + y * _surface->pitch);
            // Alpha is forced to opaque, so the PNG shows the colours that at() compares.
            for (int x = 0; x < 540; ++x) r.setPixel(x, y, row[x] | 0xFF000000u);
        }
        std::filesystem::create_directories(CIRCLE_SHOT_DIR);
        EXPECT_TRUE(pf::PngCodec::writePng(std::string(CIRCLE_SHOT_DIR) + "/" + file, r));
    }

private:
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
};

}  // namespace

TEST_F(CircleOverlay, IsBuiltHiddenOnceThePicturesHaveLoaded) {
    EXPECT_FALSE(overlay->visible());
    std::vector<std::string> names;
    for (const auto& c : overlay->children()) names.push_back(c->name());
    EXPECT_EQ(names, (std::vector<std::string>{"_mask", "_topQuad", "_leftQuad", "_rightQuad",
                                               "_bottomQuad"}));
    // Its mask scales about its centre.
    const auto& mask = overlay->mask();
    // The centre of the bounds landing on the position shows that the pivot is in the middle. With
    // a corner pivot the circle would drift away from its point while it scales.
    mask->setPosition(100, 100);
    const auto b = mask->getBounds(overlay.get());
    EXPECT_FLOAT_EQ(b.x + b.width / 2, 100);
    EXPECT_FLOAT_EQ(b.y + b.height / 2, 100);
    // An overlay that registers after the loading builds at once.
    auto late = std::make_shared<CircleTransitionVC>();
    root().addChild(late);
    EXPECT_TRUE(late->isBuilt());
    EXPECT_FALSE(late->visible());
}

TEST_F(CircleOverlay, ACircleChangeClosesOnThePointSwapsBehindItAndOpens) {
    const float px = 180, py = 400;  // a control on the upper left
    changeTo("Red", ScreenTransition::INSTANT);
    // Keeps the old screen alive past its removal, so that its missing parent can be checked at
    // 0.5 s.
    auto red = current();
    changeTo("Blue", ScreenTransition::CIRCLE, px + 0.6, py + 0.9);
    auto blue = current();
    EXPECT_TRUE(overlay->visible());
    EXPECT_FLOAT_EQ(overlay->mask()->x(), px);  // the fraction is dropped
    EXPECT_FLOAT_EQ(overlay->mask()->y(), py);

    step(15);  // 0.25 s: the white closes in on P over the old screen; the new one is transparent
    {
        // The block ends the shot, and with it the renderer and its textures, before the engine
        // steps on.
        Shot shot(*engine);
        shot.write("circle-0.25s.png");
        EXPECT_EQ(shot.at(px, py), RED);
        // This point is about 283 units from P and the white one at (10, 1270) about 886, so the
        // circle's edge must lie between the two.
        EXPECT_EQ(shot.at(px + 200, py + 200), RED);
        EXPECT_EQ(shot.at(700, 1260), WHITE);
        EXPECT_EQ(shot.at(10, 1270), WHITE);
        EXPECT_FLOAT_EQ(blue->alpha(), 0);
    }
    step(15);  // 0.5 s: all white but a small disc at P, where the new screen now shows
    {
        Shot shot(*engine);
        shot.write("circle-0.50s.png");
        EXPECT_EQ(red->parent(), nullptr);
        EXPECT_FLOAT_EQ(blue->alpha(), 1);
        EXPECT_EQ(shot.at(px, py), BLUE);
        // With the white point 40 units above, this bounds the disc at its smallest: the new
        // screen shows at P itself but no longer 40 units away.
        EXPECT_EQ(shot.at(px + 40, py), WHITE);
        EXPECT_EQ(shot.at(px, py - 40), WHITE);
        EXPECT_EQ(shot.at(360, 640), WHITE);
        EXPECT_EQ(shot.at(5, 5), WHITE);
        EXPECT_EQ(shot.at(715, 1275), WHITE);
    }
    step(3);  // opening from P
    {
        Shot shot(*engine);
        shot.write("circle-0.55s.png");
        // After 0.05 s the edge has passed 283 units from P but not the roughly 1005 units to
        // (700, 1260).
        EXPECT_EQ(shot.at(px + 200, py + 200), BLUE);
        EXPECT_EQ(shot.at(700, 1260), WHITE);
    }
    step(12);  // 0.75 s: eased out, the circle is already past every corner
    {
        Shot shot(*engine);
        shot.write("circle-0.75s.png");
        EXPECT_TRUE(overlay->visible());
        EXPECT_EQ(shot.at(px, py), BLUE);
        EXPECT_EQ(shot.at(700, 1260), BLUE);
        EXPECT_EQ(shot.at(715, 5), BLUE);
    }
    // The 60th step in all: 30 to close and 30 to open. The overlay then hides itself, with its
    // mask left at the fully open scale.
    step(15);
    EXPECT_FALSE(overlay->visible());
    EXPECT_FLOAT_EQ(overlay->mask()->scaleX(), 7);
}

TEST_F(CircleOverlay, EveryTouchDuringTheChangeReachesNothingBeneath) {
    int beneath = 0, onOverlay = 0;
    // The layer that holds the screens, below the overlay; a touch let through would be counted
    // there.
    auto layers = std::static_pointer_cast<ScreenManager>(screens->manager)->display();
    auto subBeneath =
        layers->addEventListener(pf::DisplayEvents::TOUCH, [&](pf::Event&) { ++beneath; });
    auto subOverlay =
        overlay->addEventListener(pf::DisplayEvents::TOUCH, [&](pf::Event&) { ++onOverlay; });
    changeTo("Red", ScreenTransition::INSTANT);
    changeTo("Blue", ScreenTransition::CIRCLE, 500, 1000);
    auto blue = current();
    auto& stage = *engine->stage();
    // A grid over the whole canvas up to its last device pixels (a finger never lands at
    // 720 or 1280 themselves), and points around the circle's centre.
    std::vector<pf::Point> points;
    // 31 columns by 41 rows, 1271 points. Without the clamp the last column and row would lie on
    // the canvas edge itself.
    for (float x = 0; x <= 720; x += 24) {
        for (float y = 0; y <= 1280; y += 32)
            points.push_back({std::min(x, 719.5f), std::min(y, 1279.5f)});
    }
    // Steps to the right of the centre and up from it, across the edge of the small disc, where a
    // gap between the mask and the quads around it would show.
    for (float d : {0.0f, 3.0f, 12.0f, 26.0f, 30.0f}) {
        points.push_back({500 + d, 1000});
        points.push_back({500, 1000 - d});
    }
    // Touches come before the step, so frame 0 is the state right after the change was asked for
    // and frame 59 the last one with the overlay up.
    for (int f = 0; f < 60; ++f) {
        ASSERT_TRUE(overlay->visible()) << "frame " << f;
        EXPECT_FLOAT_EQ(blue->alpha(), f < 30 ? 0.0f : 1.0f) << "frame " << f;
        for (const auto& p : points) {
            stage.processTouch(pf::TouchPhase::Began, p.x, p.y);
            stage.processTouch(pf::TouchPhase::Ended, p.x, p.y);
        }
        ASSERT_EQ(beneath, 0) << "frame " << f;
        step();
    }
    // Guards against an empty success: the touches did arrive somewhere, namely on the overlay.
    EXPECT_GT(onOverlay, 0);
    // Once the overlay has gone, touches reach the screen again.
    EXPECT_FALSE(overlay->visible());
    stage.processTouch(pf::TouchPhase::Began, 360, 640);
    stage.processTouch(pf::TouchPhase::Ended, 360, 640);
    // One event for the press and one for the release.
    EXPECT_EQ(beneath, 2);
}

TEST_F(CircleOverlay, PointsAreWholeNumbersAndMinusOneTakesTheStoredOne) {
    struct Case {
        std::string type;
        double x, y;
        float maskX, maskY;
    };
    const Case cases[] = {
        {CircleTransitionEvent::CLOSE, -1, -1, 0, 0},  // nothing stored yet
        {CircleTransitionEvent::CLOSE, 144.6, 300.9, 144, 300},
        {CircleTransitionEvent::SET_COORDINATE, 50.7, 60.2, 144, 300},  // moves nothing
        {CircleTransitionEvent::CLOSE, -1, 500, 50, 500},
        {CircleTransitionEvent::OPEN, 300, -1, 300, 60},
        {CircleTransitionEvent::OPEN, -1, -1, 50, 60},
    };
    // The rows build on each other and cannot be reordered. SET_COORDINATE stores (50, 60); the
    // close at (-1, 500) then takes x = 50 but does not store 500, so the open at (300, -1) still
    // gets y = 60. Each axis is filled in on its own.
    for (const auto& c : cases) {
        CircleTransitionEvent e(c.type, c.x, c.y);
        post(e);
        EXPECT_FLOAT_EQ(overlay->mask()->x(), c.maskX) << c.type << " " << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(overlay->mask()->y(), c.maskY) << c.type << " " << c.x << "," << c.y;
    }
    EXPECT_EQ(overlay->xPoint, 50);
    EXPECT_EQ(overlay->yPoint, 60);
}

// The close is what shows the overlay. An open alone still scales the mask, and 40 steps outlast
// its 30, so the final scale can be checked.
TEST_F(CircleOverlay, AnOpenWithoutACloseRunsHidden) {
    CircleTransitionEvent open(CircleTransitionEvent::OPEN, 100, 100);
    post(open);
    for (int f = 0; f < 40; ++f) {
        step();
        ASSERT_FALSE(overlay->visible()) << "frame " << f;
    }
    EXPECT_FLOAT_EQ(overlay->mask()->scaleX(), 7);
}

namespace {
// Answers any name with nothing, as if the pictures had not been loaded.
class NoPictures : public IAssetModel {
public:
    pf::TexturePtr getPermanentAsset(const std::string&) const override { return nullptr; }
    std::vector<pf::TexturePtr> getPermanentAssets(const std::string&) const override { return {}; }
};
}  // namespace

TEST_F(CircleOverlay, WithoutAMaskPictureItLogsTheNameAndStaysEmpty) {
    auto lone = std::make_shared<CircleTransitionVC>();
    lone->initialize(std::make_shared<NoPictures>());
    EXPECT_TRUE(pf::Log::contains("\"Mask\""));
    EXPECT_FALSE(lone->isBuilt());
    EXPECT_EQ(lone->numChildren(), 0);
    // Both tweens must cope with an overlay that was never built; the 40 steps give anything they
    // might have started time to run.
    lone->tweenMaskClose(10, 10);
    lone->tweenMaskOpen(10, 10);
    step(40);
    EXPECT_EQ(lone->numChildren(), 0);
}
