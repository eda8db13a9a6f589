// The app's spine driven headless: canvas sizing, the cycling background, "Loading...",
// pausing in the background and the Back key.
#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/support/AppHarness.hpp"

TEST(Spine, CanvasFollowsTheScreenAspectAndFillsIt) {
    struct Case {
        int w, h;
        float canvasH, scale;
    };
    for (const Case c : {Case{1080, 1920, 1280, 1.5f}, Case{1080, 2340, 1560, 1.5f},
                         Case{1536, 2048, 960, 1536.f / 720}}) {
        AppHarness app(c.w, c.h);
        EXPECT_FLOAT_EQ(static_cast<float>(GameConfig::RESOLUTION.y), c.canvasH)
            << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(app.engine().stage()->stageHeight(), c.canvasH);
        const pf::Rect vp = app.engine().viewPort();
        EXPECT_FLOAT_EQ(vp.width / 720, c.scale);
        EXPECT_NEAR(vp.height, c.h, 0.01);
        // The two background rectangles cover the canvas.
        for (const auto& q : {app.game().quad1(), app.game().quad2()}) {
            const pf::Rect b = q->getBounds(nullptr);
            EXPECT_FLOAT_EQ(b.width, 720);
            EXPECT_FLOAT_EQ(b.height, c.canvasH);
        }
    }
}

TEST(Spine, LoadingTextIsCentredWhiteAndAboveTheBackground) {
    AppHarness app;
    app.frames(2);
    auto& root = app.game();
    auto text = std::dynamic_pointer_cast<pf::TextField>(root.getChildByName("_loadingText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Loading...");
    EXPECT_EQ(text->color(), 0xFFFFFFu);
    EXPECT_EQ(text->fontName(), "Fredoka");
    EXPECT_FLOAT_EQ(text->y(), (1280 - 200) / 2.0f);
    EXPECT_GT(root.getChildIndex(text.get()), root.getChildIndex(root.quad2().get()));
    root.hideLoading();
    root.hideLoading();  // the second call does nothing
    EXPECT_EQ(root.getChildByName("_loadingText"), nullptr);
}

TEST(Spine, BackgroundRulesHoldOverHundredsOfChanges) {
    AppHarness app(540, 960);
    auto& root = app.game();
    auto q1 = root.quad1(), q2 = root.quad2();
    int changes = 0;
    std::uint32_t lastIncoming = 0;
    // Watch every frame: when a rectangle starts fading in, it must differ from the visible one,
    // and both rectangles stay the bottom two children.
    bool fading1 = false, fading2 = false;
    double lastChangeAt = 0, t = 0;
    std::vector<double> periods;
    for (int frame = 0; frame < 60 * 700 && changes < 300; ++frame) {
        const float a1 = q1->alpha(), a2 = q2->alpha();
        app.frames(1);
        t += 1.0 / 60;
        const bool start1 = !fading1 && a1 == 0 && q1->alpha() > 0;
        const bool start2 = !fading2 && a2 == 0 && q2->alpha() > 0;
        if (start1 || start2) {
            auto incoming = start1 ? q1 : q2;
            auto visible = start1 ? q2 : q1;
            EXPECT_NE(incoming->color(), visible->color()) << "change " << changes;
            EXPECT_EQ(root.getChildIndex(visible.get()), 0);
            EXPECT_EQ(root.getChildIndex(incoming.get()), 1);
            if (changes > 0) periods.push_back(t - lastChangeAt);
            lastChangeAt = t;
            lastIncoming = incoming->color();
            ++changes;
            // From change 150 on, the fast timing of the analysing screens.
            if (changes == 150) {
                GameConfig::colorChangeInterval = 0.5;
                GameConfig::colorChangeTime = 0.3;
            }
        }
        fading1 = q1->alpha() > 0 && q1->alpha() < 1;
        fading2 = q2->alpha() > 0 && q2->alpha() < 1;
        // Exactly one rectangle is fully transparent between fades... or fading, never both hidden.
        EXPECT_FALSE(q1->alpha() == 0 && q2->alpha() == 0);
    }
    ASSERT_GE(changes, 300);
    (void)lastIncoming;
    // The period is the interval read at each change: 2 s, then 0.5 s from the change after
    // the one at which the setting changed.
    ASSERT_GT(periods.size(), 160u);
    for (std::size_t i = 0; i < 148; ++i) EXPECT_NEAR(periods[i], 2.0, 1.0 / 60 + 1e-9) << i;
    for (std::size_t i = 150; i < periods.size(); ++i)
        EXPECT_NEAR(periods[i], 0.5, 1.0 / 60 + 1e-9) << i;
}

TEST(Spine, DeactivateStopsLogicTouchesAndDrawingUntilActivate) {
    AppHarness app;
    app.frames(2);
    SDL_Event ev{};
    ev.type = SDL_APP_WILLENTERBACKGROUND;
    SDL_PushEvent(&ev);
    app.frames(1);
    EXPECT_FALSE(app.engine().isStarted());
    EXPECT_FALSE(app.engine().wantsRender());
    // Logic is stopped: the background does not move for a long while.
    const float a1 = app.game().quad1()->alpha(), a2 = app.game().quad2()->alpha();
    const auto c1 = app.game().quad1()->color();
    app.seconds(10);
    EXPECT_EQ(app.game().quad1()->alpha(), a1);
    EXPECT_EQ(app.game().quad2()->alpha(), a2);
    EXPECT_EQ(app.game().quad1()->color(), c1);
    ev.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&ev);
    app.frames(1);
    EXPECT_TRUE(app.engine().isStarted());
    EXPECT_TRUE(app.engine().wantsRender());
    app.seconds(4);
    EXPECT_TRUE(app.game().quad1()->alpha() != a1 || app.game().quad2()->alpha() != a2 ||
                app.game().quad1()->color() != c1);
}

TEST(Spine, BackKeyEndsTheAppAtOnce) {
    AppHarness app;
    EXPECT_EQ(app.script("wait 0.5\nkey back\nwait 5\n"), 0);
    EXPECT_TRUE(app.device->exitRequested());
    EXPECT_EQ(app.device->exitCode(), 0);
    EXPECT_TRUE(pf::Log::contains("Driver: the app ended before line 3"));
}
