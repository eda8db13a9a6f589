#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/Log.hpp"
#include "platform/display/AccessTree.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TouchEvent.hpp"

using namespace pf;

namespace {

std::shared_ptr<Quad> control(const std::string& name, float x, float y, AccessRole role,
                              std::string label) {
    auto q = std::make_shared<Quad>(100, 50);
    q->setName(name);
    q->setPosition(x, y);
    q->setAccess(AccessInfo{role, std::move(label)});
    return q;
}

std::vector<std::string> labels(Stage& stage) {
    std::vector<std::string> out;
    for (const auto& n : AccessTree::collect(stage)) out.push_back(n.label);
    return out;
}

struct AccessTreeTest : ::testing::Test {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(720, 1280);
    void TearDown() override { AccessTree::focus(*stage, 0); }
};

}  // namespace

// Rows top to bottom, each left to right, whatever the drawing order; a row is what lies
// within the height of its first control.
TEST_F(AccessTreeTest, ReadingOrderAndWhatCountsAsShown) {
    stage->addChild(control("c", 400, 300, AccessRole::Button, "row 2 right"));
    stage->addChild(control("b", 10, 310, AccessRole::Button, "row 2 left"));
    stage->addChild(control("a", 300, 20, AccessRole::Heading, "row 1"));
    auto decoration = std::make_shared<Quad>(720, 1280);
    stage->addChild(decoration);
    EXPECT_EQ(labels(*stage), (std::vector<std::string>{"row 1", "row 2 left", "row 2 right"}));

    // Hidden, faded out (along the path: a faded parent fades its children) or off the canvas
    // is not announced.
    auto hidden = control("hidden", 0, 600, AccessRole::Button, "hidden");
    hidden->setVisible(false);
    auto parent = std::make_shared<Sprite>();
    parent->setAlpha(0.2f);
    auto faded = control("faded", 0, 700, AccessRole::Button, "faded");
    faded->setAlpha(0.2f);
    parent->addChild(faded);
    auto away = control("away", 800, 700, AccessRole::Button, "away");
    for (const auto& o : std::vector<DisplayObjectPtr>{hidden, parent, away}) stage->addChild(o);
    EXPECT_EQ(labels(*stage).size(), 3u);
    parent->setAlpha(1);
    EXPECT_EQ(labels(*stage).back(), "faded");
}

// A shown modal object leaves only itself and what is drawn above it; the keyboard stays in
// it, and the focus goes back beneath once it has gone.
TEST_F(AccessTreeTest, AModalMakesWhatIsBeneathInertAndHoldsTheFocus) {
    auto beneath = control("beneath", 10, 10, AccessRole::Button, "beneath");
    stage->addChild(beneath);
    AccessTree::moveFocus(*stage, false);
    EXPECT_EQ(AccessTree::focusedId(*stage), beneath->accessId());

    auto popup = std::make_shared<Sprite>();
    popup->setModal(true);
    popup->addChild(control("ok", 10, 500, AccessRole::Button, "OK"));
    popup->addChild(control("cancel", 300, 500, AccessRole::Button, "Cancel"));
    stage->addChild(popup);
    auto above = control("advert", 10, 1000, AccessRole::Advert, "Advertisement");
    stage->addChild(above);
    EXPECT_EQ(labels(*stage), (std::vector<std::string>{"OK", "Cancel", "Advertisement"}));
    EXPECT_EQ(AccessTree::focusedId(*stage), 0u);
    EXPECT_FALSE(AccessTree::activate(*stage, beneath->accessId()));
    EXPECT_FALSE(AccessTree::focus(*stage, beneath->accessId()));
    // Tab and Shift+Tab go round the popup's buttons only (an advert takes no focus).
    std::vector<std::string> visited;
    for (int i = 0; i < 4; ++i) {
        AccessTree::handleKey(*stage, Key::Tab, i == 3, false);
        for (const auto& n : AccessTree::collect(*stage))
            if (n.focused) visited.push_back(n.label);
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"OK", "Cancel", "OK", "Cancel"}));

    popup->setVisible(false);
    EXPECT_EQ(AccessTree::focusedId(*stage), beneath->accessId());
}

// Enter and Space act as a tap on the focused control's hit area; Space is text to a text
// box, and while one is typed into, Enter is its own too.
TEST_F(AccessTreeTest, EnterAndSpaceActivateAsATap) {
    auto button = control("button", 100, 100, AccessRole::Button, "Go");
    button->setHitArea(HitArea{0, 0, 20});
    int taps = 0;
    auto sub = button->addEventListener(DisplayEvents::TOUCH, [&](Event& e) {
        const auto* t = e.as<TouchEvent>();
        if (t && t->phase() == TouchPhase::Ended && t->endedInside(*button)) ++taps;
    });
    stage->addChild(button);
    auto box = control("box", 100, 400, AccessRole::TextBox, "Your name");
    stage->addChild(box);

    EXPECT_FALSE(AccessTree::handleKey(*stage, Key::Enter, false, false)) << "nothing focused";
    AccessTree::moveFocus(*stage, false);
    EXPECT_TRUE(AccessTree::handleKey(*stage, Key::Enter, false, false));
    EXPECT_TRUE(AccessTree::handleKey(*stage, Key::Space, false, false));
    EXPECT_FALSE(AccessTree::handleKey(*stage, Key::Enter, false, true)) << "typing";
    EXPECT_TRUE(AccessTree::activate(*stage, button->accessId()));
    EXPECT_EQ(taps, 3);
    EXPECT_FALSE(AccessTree::activate(*stage, 999999));

    AccessTree::moveFocus(*stage, false);
    EXPECT_FALSE(AccessTree::handleKey(*stage, Key::Space, false, false));
    EXPECT_TRUE(AccessTree::handleKey(*stage, Key::Enter, false, false));
}

// A control whose label the language table lacks goes by its object's name, with one warning
// however often the tree is read; the revision moves only when the tree does.
TEST_F(AccessTreeTest, AMissingLabelFallsBackToTheNameWithOneWarning) {
    Log::setCapture(true);
    Log::clear();
    stage->addChild(control("mysteryBtn", 10, 10, AccessRole::Button, ""));
    auto unnamed = control("", 10, 200, AccessRole::Button, "");
    stage->addChild(unnamed);
    const std::uint64_t first = AccessTree::revision(*stage);
    EXPECT_EQ(labels(*stage), (std::vector<std::string>{"mysteryBtn", "button"}));
    EXPECT_EQ(AccessTree::revision(*stage), first);
    int warnings = 0;
    for (const auto& line : Log::lines())
        if (line.find("no label") != std::string::npos &&
            line.find("mysteryBtn") != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 1);
    unnamed->setX(20);
    EXPECT_NE(AccessTree::revision(*stage), first);
    Log::setCapture(false);
}
