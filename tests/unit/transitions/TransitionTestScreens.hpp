// Small screens on a display engine advanced by hand, one 1/60 s frame at a time, and a
// journal of what the transitions do to them, stamped with the frame it happened in.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameConfig.hpp"
#include "app/modules/screenmanager/screenTypes/ScreenBase.hpp"
#include "app/screens/circletransition/controller/event/CircleTransitionEvent.hpp"
#include "platform/display/DisplayEngine.hpp"
#include "platform/display/Quad.hpp"

namespace transitiontest {

inline int& frame() {
    static int f = 0;
    return f;
}
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}
inline void note(const std::string& what) {
    journal().push_back(what + "@" + std::to_string(frame()));
}

// Writes a circle event with its point, as the overlay would receive it.
inline void noteCircleEvent(pf::Event& e) {
    auto* c = e.as<CircleTransitionEvent>();
    note(e.type() + (c ? "(" + std::to_string(c->x()) + "," + std::to_string(c->y()) + ")" : ""));
}

// A full-canvas screen of one colour that removes itself on exit, as the app's screens do.
class TestScreen : public ScreenBase {
public:
    explicit TestScreen(std::string n, std::uint32_t rgb = 0xFFFFFF, bool readyOnAdd = false) {
        setName(std::move(n));
        addChild(std::make_shared<pf::Quad>(720, 1280, rgb));
        if (readyOnAdd) {
            _sub = addEventListener(pf::DisplayEvents::ADDED_TO_STAGE, [this](pf::Event& e) {
                if (e.target() == this) ready();
            });
        }
    }
    void ready() { contentReady(); }
    void didEnterScene() override { note(name() + ":enter"); }
    void didExitScene() override {
        note(name() + ":exit");
        removeFromParent();
    }

private:
    pf::Subscription _sub;
};

class EngineFixture : public ::testing::Test {
protected:
    // The canvas is 720 × 1280; the view port differs from it so that distances taken from
    // the view port show.
    explicit EngineFixture(pf::Rect viewPort = {0, 0, 1080, 1920}) : _viewPort(viewPort) {}
    void SetUp() override {
        frame() = 0;
        journal().clear();
        GameConfig::RESOLUTION = {720, 1280};
        engine = std::make_unique<pf::DisplayEngine>([] { return std::make_shared<pf::Sprite>(); },
                                                     720, 1280, _viewPort);
        engine->start();
    }
    void TearDown() override {
        engine.reset();
        GameConfig::RESOLUTION = {720, 960};
    }
    pf::Sprite& root() { return static_cast<pf::Sprite&>(*engine->root()); }
    // What happens during frame n is stamped n.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ++frame();
            engine->advance(1.0 / 60);
        }
    }

    std::unique_ptr<pf::DisplayEngine> engine;

private:
    pf::Rect _viewPort;
};

}  // namespace transitiontest
