#include <gtest/gtest.h>

#include <cmath>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/ViewPortFit.hpp"

using namespace pf;

namespace {
std::vector<std::string> names(const DisplayObjectContainer& c) {
    std::vector<std::string> n;
    for (const auto& ch : c.children()) n.push_back(ch->name());
    return n;
}
std::shared_ptr<Quad> quad(const std::string& name, float w = 10, float h = 10) {
    auto q = std::make_shared<Quad>(w, h);
    q->setName(name);
    return q;
}
}  // namespace

TEST(DisplayTree, ChildOrderOperations) {
    auto c = std::make_shared<Sprite>();
    auto a = quad("a"), b = quad("b"), d = quad("d");
    c->addChild(a);
    c->addChild(b);
    c->addChild(d);
    EXPECT_EQ(names(*c), (std::vector<std::string>{"a", "b", "d"}));
    // Adding a child that is already there moves it to the top, without leaving the parent.
    c->addChild(a);
    EXPECT_EQ(names(*c), (std::vector<std::string>{"b", "d", "a"}));
    c->setChildIndex(a.get(), 0);
    EXPECT_EQ(names(*c), (std::vector<std::string>{"a", "b", "d"}));
    c->swapChildren(a.get(), d.get());
    EXPECT_EQ(names(*c), (std::vector<std::string>{"d", "b", "a"}));
    c->addChildAt(quad("e"), 1);
    EXPECT_EQ(names(*c), (std::vector<std::string>{"d", "e", "b", "a"}));
    EXPECT_EQ(c->getChildByName("b"), b);
    b->removeFromParent();
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(c->getChildIndex(b.get()), -1);
    // Moving to another parent takes it out of the first.
    auto other = std::make_shared<Sprite>();
    other->addChild(a);
    EXPECT_EQ(names(*c), (std::vector<std::string>{"d", "e"}));
    EXPECT_EQ(a->parent(), other.get());
}

TEST(DisplayTree, StageNoticesReachTheWholeSubtree) {
    auto stage = std::make_shared<Stage>(720, 1280);
    auto branch = std::make_shared<Sprite>();
    auto leaf = quad("leaf");
    branch->addChild(leaf);
    std::vector<std::string> seen;
    auto s1 = leaf->addEventListener(DisplayEvents::ADDED_TO_STAGE,
                                     [&](Event&) { seen.push_back("leaf+"); });
    auto s2 = leaf->addEventListener(DisplayEvents::REMOVED_FROM_STAGE,
                                     [&](Event&) { seen.push_back("leaf-"); });
    // "added" bubbles from the added object through its new parents.
    auto s3 = stage->addEventListener(DisplayEvents::ADDED, [&](Event& e) {
        seen.push_back(std::string("added:") + (e.target() == branch.get() ? "branch" : "?"));
    });
    stage->addChild(branch);
    EXPECT_TRUE(leaf->isOnStage());
    branch->removeFromParent();
    EXPECT_FALSE(leaf->isOnStage());
    EXPECT_EQ(seen, (std::vector<std::string>{"added:branch", "leaf+", "leaf-"}));
}

TEST(DisplayTree, ListenerMayRemoveObjectsWhileNoticesRun) {
    auto stage = std::make_shared<Stage>(720, 1280);
    auto branch = std::make_shared<Sprite>();
    auto first = quad("first"), second = quad("second");
    branch->addChild(first);
    branch->addChild(second);
    int secondNotices = 0;
    auto s1 = first->addEventListener(DisplayEvents::ADDED_TO_STAGE,
                                      [&](Event&) { second->removeFromParent(); });
    auto s2 =
        second->addEventListener(DisplayEvents::ADDED_TO_STAGE, [&](Event&) { ++secondNotices; });
    stage->addChild(branch);
    // The notice list was taken before the removal; nothing dangles and the tree stays sound.
    EXPECT_EQ(branch->numChildren(), 1);
    EXPECT_LE(secondNotices, 1);
}

TEST(DisplayTree, TransformsAndBounds) {
    auto root = std::make_shared<Sprite>();
    auto box = std::make_shared<Sprite>();
    box->setPosition(100, 50);
    box->setScale(2);
    root->addChild(box);
    auto q = quad("q", 40, 20);
    q->setPivot(20, 10);  // centred
    q->setPosition(10, 10);
    box->addChild(q);
    const Rect b = q->getBounds(nullptr);
    EXPECT_FLOAT_EQ(b.x, 100 + (10 - 20) * 2);
    EXPECT_FLOAT_EQ(b.y, 50 + (10 - 10) * 2);
    EXPECT_FLOAT_EQ(b.width, 80);
    EXPECT_FLOAT_EQ(b.height, 40);
    EXPECT_FLOAT_EQ(q->width(), 40);  // in its parent's space
    q->setWidth(80);
    EXPECT_FLOAT_EQ(q->scaleX(), 2);
    // A quarter turn swaps the bounds' sides.
    q->setRotation(static_cast<float>(M_PI / 2));
    EXPECT_NEAR(q->getBounds(box.get()).width, 20, 1e-3);
    EXPECT_NEAR(q->getBounds(box.get()).height, 80, 1e-3);
    // Round trip through global space.
    const Point g = q->localToGlobal({5, 5});
    const Point l = q->globalToLocal(g);
    EXPECT_NEAR(l.x, 5, 1e-3);
    EXPECT_NEAR(l.y, 5, 1e-3);
}

TEST(DisplayTree, NoBorderFit) {
    struct Case {
        float sw, sh, canvasH, scale;
    };
    for (const Case c : {Case{1080, 1920, 1280, 1.5f}, Case{1080, 2340, 1560, 1.5f},
                         Case{1536, 2048, 960, 1536.f / 720}}) {
        const Rect r = fitNoBorder({0, 0, 720, c.canvasH}, {0, 0, c.sw, c.sh});
        EXPECT_NEAR(r.width / 720, c.scale, 1e-5);
        EXPECT_NEAR(r.x, 0, 1e-3);
        EXPECT_NEAR(r.height, c.sh, 1e-2);
    }
    // A canvas of another aspect covers the screen and is centred, the overflow cropped.
    const Rect r = fitNoBorder({0, 0, 720, 1280}, {0, 0, 1000, 1000});
    EXPECT_NEAR(r.width, 1000, 1e-3);
    EXPECT_NEAR(r.height, 1000 * 1280 / 720.f, 1e-2);
    EXPECT_LT(r.y, 0);
}

TEST(DisplayTree, PortraitCanvasFitsAnySurface) {
    using pf::ViewPortFit;
    // The canvas follows a portrait surface's shape, but is never squarer than 3:4.
    EXPECT_DOUBLE_EQ(ViewPortFit::canvasHeight(720, 1080, 1920, 4.0 / 3), 1280);
    EXPECT_DOUBLE_EQ(ViewPortFit::canvasHeight(720, 1536, 2048, 4.0 / 3), 960);
    EXPECT_DOUBLE_EQ(ViewPortFit::canvasHeight(720, 1920, 1080, 4.0 / 3), 960);
    struct Case {
        float canvasH, sw, sh;
        Rect expected;
    };
    for (const Case c : {
             // The surface's own shape: covered exactly, as before.
             Case{1280, 1080, 1920, {0, 0, 1080, 1920}},
             // Landscape and near-square: whole, centred, bars at the sides.
             Case{960, 1920, 1080, {555, 0, 810, 1080}},
             Case{1280, 1600, 600, {631.25f, 0, 337.5f, 600}},
             // Narrower than the canvas: bars above and below.
             Case{1280, 500, 1000, {0, 55.5556f, 500, 888.889f}},
         }) {
        const Rect r = ViewPortFit::fit({0, 0, 720, c.canvasH}, {0, 0, c.sw, c.sh});
        EXPECT_NEAR(r.x, c.expected.x, 1e-3);
        EXPECT_NEAR(r.y, c.expected.y, 1e-3);
        EXPECT_NEAR(r.width, c.expected.width, 1e-3);
        EXPECT_NEAR(r.height, c.expected.height, 1e-3);
    }
}
