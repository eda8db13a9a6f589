// Thousands of seeded random inputs across the main menu, the name test and the popups: taps
// anywhere and on named controls, typed text (emoji and broken UTF-8 included), advert and
// social outcomes, and leaving and returning to the foreground. The app must keep running;
// under the sanitizers any report fails the run. Back is left out, since it ends the app.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/services/core/APIManager.hpp"
#include "tests/support/NameScreenFixture.hpp"

namespace {

class RandomInput {
public:
    explicit RandomInput(std::uint32_t seed) : _rng(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_rng); }
    float between(float a, float b) { return std::uniform_real_distribution<float>(a, b)(_rng); }

    std::string text() {
        static const std::vector<std::string> pieces = {
            "a", "Z", " ", "Anna", "\xF0\x9F\x98\x8D", "\xE5\xB1\xB1", "\xD0\xAE", "\xC3\xA9",
            "e\xCC\x81",
            // Broken UTF-8: a lone continuation byte, a cut sequence, an overlong form, a
            // surrogate encoded directly, and bytes that never occur.
            "\x80", "\xE5\xB1", "\xC0\xAF", "\xED\xA0\x80", "\xFF\xFE"};
        std::string out;
        const int n = 1 + below(8);
        for (int i = 0; i < n; ++i)
            out += pieces[static_cast<std::size_t>(below(static_cast<int>(pieces.size())))];
        return out;
    }

private:
    std::mt19937 _rng;
};

const pf::DisplayObject* findNamed(const pf::DisplayObject& o, const std::string& name) {
    if (o.name() == name && o.visible()) return &o;
    if (auto* c = dynamic_cast<const pf::DisplayObjectContainer*>(&o)) {
        for (const auto& child : c->children()) {
            if (const auto* hit = findNamed(*child, name)) return hit;
        }
    }
    return nullptr;
}

// Controls that would leave the app: the menu's buttons for tests that are not part of the
// app yet (an unknown screen is a programming error), and More Games, which hands a link to
// the system's browser.
bool leavesTheApp(NameScreenFixture& f, float x, float y) {
    if (f.currentScreen() != ScreenList::MAIN_MENU) return false;
    for (const auto& [button, screen] :
         {std::pair{"palmBtn", &ScreenList::PALM}, std::pair{"cameraBtn", &ScreenList::PHOTO},
          std::pair{"moreGameBtn", static_cast<const std::string*>(nullptr)}}) {
        if (screen && f.screens().hasScreen(*screen)) continue;
        const auto* o = findNamed(*f.app->engine().stage(), button);
        if (!o) continue;
        const pf::Rect b = o->getBounds(nullptr);
        const float margin = 10;
        if (x > b.x - margin && x < b.x + b.width + margin && y > b.y - margin &&
            y < b.y + b.height + margin) {
            return true;
        }
    }
    return false;
}

TEST(RandomInput, ThousandsOfEventsAcrossMenuNameTestAndPopupsLeaveTheAppRunning) {
    NameScreenFixture f;
    f.startServices();
    RandomInput in(20261223);
    const std::vector<std::string> controls = {
        "nameBtn",   "nameBtn",    "_yourNameArea", "_theirNameArea", "_testBtn",
        "_testBtn",  "_testBtn",   "_fbBtn",        "_fbBtn",         "_fbBtn",
        "backBtnTf", "alertPopup", "testAdClose"};
    const std::vector<std::string> serviceLines = {"ads heyzap interstitial fill",
                                                   "ads heyzap interstitial nofill",
                                                   "ads heyzap interstitial fail",
                                                   "ad close",
                                                   "social supported",
                                                   "social unsupported",
                                                   "social login ok",
                                                   "social login cancel",
                                                   "social login fail"};
    const float H = static_cast<float>(GameConfig::RESOLUTION.y);
    int events = 0, nameVisits = 0, popupEvents = 0;
    std::string lastScreen;
    for (int i = 0; i < 6000; ++i) {
        std::string line;
        const int kind = in.below(100);
        if (kind < 25) {
            const float x = in.between(0, 720), y = in.between(0, H);
            if (leavesTheApp(f, x, y)) continue;
            line = "tap " + std::to_string(x) + " " + std::to_string(y);
        } else if (kind < 60) {
            const std::string& name =
                controls[static_cast<std::size_t>(in.below(static_cast<int>(controls.size())))];
            pf::Point p;
            if (!f.app->driver->findTarget(name, &p) || leavesTheApp(f, p.x, p.y)) continue;
            line = "tap " + std::to_string(p.x) + " " + std::to_string(p.y);
        } else if (kind < 75) {
            line = "type " + in.text();
        } else if (kind < 80) {
            line = serviceLines[static_cast<std::size_t>(
                in.below(static_cast<int>(serviceLines.size())))];
            if (line == "ad close" && !pf::AdSimulator::instance().covering()) continue;
        } else if (kind < 82) {
            line = "lifecycle deactivate\nwait 0.2\nlifecycle activate";
        } else if (kind < 88) {
            // A whole test now and then, so that results, adverts and the alert come up too.
            if (f.currentScreen() != ScreenList::NAME || !f.findable("_testBtn")) continue;
            line = "tap _yourNameArea\ntype " + in.text() + "\ntap _theirNameArea\ntype " +
                   in.text() + "\ntap _testBtn\nwait " + std::to_string(in.between(4, 9));
        } else {
            // Long enough, now and then, for a whole sequence to reach its result.
            line = "wait " + std::to_string(in.between(0, 4));
        }
        ASSERT_EQ(f.run(line + "\n"), 0) << "event " << i << ": " << line;
        ASSERT_FALSE(f.app->device->exitRequested()) << "event " << i << ": " << line;
        ++events;
        const std::string screen = f.currentScreen();
        if (screen == ScreenList::NAME && lastScreen != screen) ++nameVisits;
        lastScreen = screen;
        popupEvents += f.manager().popupCount() > 0;
    }
    int adverts = 0;
    for (const auto& l : pf::Log::lines())
        adverts += l.find("Interstitial Did Show") != std::string::npos;
    EXPECT_GT(events, 4500);
    // The storm reached the name test, its adverts and its alert many times.
    EXPECT_GT(nameVisits, 50);
    EXPECT_GT(adverts, 3);
    EXPECT_GT(popupEvents, 5);
    f.app->frames(60);
    EXPECT_NE(f.manager().currentScreen(), nullptr);
    EXPECT_FALSE(f.app->device->exitRequested());
}

}  // namespace
