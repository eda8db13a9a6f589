// The name test driven headless as a user drives it: layout, prompts and focus, the blinks,
// the analysing sequence, the count-up in whole-frame steps, settling and result, share,
// Again and Back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/GameConfig.hpp"
#include "app/Matcher.hpp"
#include "app/services/core/QuentaConfig.hpp"
#include "app/services/core/ad/AdsModelEvent.hpp"
#include "tests/support/NameScreenFixture.hpp"

namespace {

// Comments the 73% run accepts. The test only asks that the one shown is in the list, so it does
// not depend on which of the three is picked.
const std::vector<std::string> kUpperMid = {"Not bad! Don't give up!", "Great! Keep going!",
                                            "You are on the right track."};
const std::vector<std::string> kHigh = {"You have something special!",
                                        "Perfect! No need to put it to the test.",
                                        "You have found your true love!"};

bool contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// Counts the view's events, each with the frame it came in.
struct EventLog {
    // The listeners capture this and a reference to the caller's counter, so a log must stay where
    // it was built and the counter must outlive it. The number stored is the counter's value while
    // the event is raised, which is the count of frames already finished.
    EventLog(NameScreenVC& view, int& frame) {
        for (const auto* type : {&NameScreenVC::WILL_SHOW_RESULT, &NameScreenVC::TEST_COMPLETED,
                                 &NameScreenVC::AGAIN_CLICKED, &NameScreenVC::BACK_CLICKED,
                                 &NameScreenVC::FACEBOOK_NOT_SUPPORTED}) {
            subs.push_back(view.addEventListener(*type, [this, type, &frame](pf::Event&) {
                seen.push_back({*type, frame});
            }));
        }
    }
    int count(const std::string& type) const {
        return static_cast<int>(
            std::count_if(seen.begin(), seen.end(), [&](auto& s) { return s.first == type; }));
    }
    // Gives the first occurrence only. An event that never came gives -1, which fails the timing
    // checks instead of matching them by chance.
    int frameOf(const std::string& type) const {
        for (auto& s : seen) {
            if (s.first == type) return s.second;
        }
        return -1;
    }
    std::vector<std::pair<std::string, int>> seen;
    // Declared after seen, so these are destroyed first, while the vector the listeners write to
    // still exists.
    std::vector<pf::Subscription> subs;
};

// What one run of the sequence showed, frame by frame.
struct Trace {
    std::vector<std::string> countTexts;  // every "N%" shown, in order, without repeats
    // Each pair is the heart's frame at that moment and the text shown with it.
    std::vector<std::pair<int, std::string>> countMismatches;  // a text that is not its frame's
    // Sampled after each whole frame while the text is "Analysing". Stays 0 if that text was never
    // seen.
    int maxHeartFrameAnalysing = 0;
};

class NameScreen : public ::testing::Test {
protected:
    // Gives every test a default run. A test that needs another size or adverts calls start()
    // again, which replaces it.
    void SetUp() override { start(); }
    // A fresh run of the app; the previous one ends first.
    void start(int width = 1080, int height = 1920, bool interstitials = false) {
        // Without this reset the new fixture would be built before the assignment destroyed the
        // old one, and the old destructor would then reset the simulators and the service hub
        // under the new app.
        f.reset();
        f = std::make_unique<NameScreenFixture>(width, height, interstitials);
    }

    // A view reference taken from here belongs to the current run, so tests fetch it again after
    // each start().
    std::unique_ptr<NameScreenFixture> f;
    // Advanced only by frames(). Frames spent inside scripts, such as a tap or a wait, are not
    // counted, and start() does not set it back, so only differences between two readings mean
    // anything.
    int frame = 0;

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // One frame at a time with the increment after it, so that every event raised within a
            // frame is logged under the same number.
            f->app->frames(1);
            ++frame;
        }
    }
    // Advances until the screen shows its result (or `limit` frames), watching the count-up.
    Trace runToResult(NameScreenVC& v, int limit = 60 * 20) {
        Trace t;
        // Heart frames count from 0, so with 60 frames the last one, which stands for 100%, is 59.
        const int last = v.heart()->numFrames() - 1;
        // Reaching the limit is not reported as a failure, so a caller that relies on the result
        // must check isCompleted() itself. The default of 1200 frames is 20 s at 60 frames a
        // second.
        for (int i = 0; i < limit && !v.isCompleted(); ++i) {
            frames(1);
            const std::string& text = v.percTf()->text();
            if (text == "Analysing")
                t.maxHeartFrameAnalysing =
                    std::max(t.maxHeartFrameAnalysing, v.heart()->currentFrame());
            // The sign separates the count-up from "Analysing" before it and from the bare number
            // of the result after it. The empty check must come first, as back() on an empty
            // string is undefined.
            if (!text.empty() && text.back() == '%') {
                if (t.countTexts.empty() || t.countTexts.back() != text)
                    t.countTexts.push_back(text);
                // The percentage is rounded up from the heart's frame: frame 42 of 59 is 71.2,
                // shown as 72%, and frame 58 is 98.3, shown as 99%. The cast to double keeps the
                // division from being done in whole numbers.
                const int expected =
                    static_cast<int>(std::ceil(v.heart()->currentFrame() / double(last) * 100));
                if (text != std::to_string(expected) + "%")
                    t.countMismatches.push_back({v.heart()->currentFrame(), text});
            }
        }
        return t;
    }
};

TEST_F(NameScreen, LaysOutFromTheBottomAndFitsTheHeartToTheGaps) {
    // The three outcomes checked below: the heart stays at scale 1, is enlarged to use up wide
    // gaps, or is fitted into a short canvas at 300 to 500 high.
    enum class Heart { Keeps, Grows, Fits };
    struct Case {
        int w, h;
        Heart heart;
    };
    // Height over width is about 1.78, 2.17, 1.33 and 1.6. The two squarer shapes are the ones
    // expected to use the short layout.
    for (const Case c : {Case{1080, 1920, Heart::Keeps}, Case{1080, 2340, Heart::Grows},
                         Case{1536, 2048, Heart::Fits}, Case{1600, 2560, Heart::Fits}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        start(c.w, c.h);
        auto& v = f->openNameTest();
        const float H = static_cast<float>(GameConfig::RESOLUTION.y);
        const pf::Rect back = v.backBtnTf->getBounds(nullptr),
                       test = v.testBtn()->getBounds(nullptr);
        // Positions build upwards from the canvas foot: for a height of 1280, Back would end at
        // 1180, and Test ends 50 above the top of Back.
        EXPECT_FLOAT_EQ(back.y + back.height, H - 100);
        EXPECT_FLOAT_EQ(test.y + test.height, back.y - 50);
        EXPECT_FLOAT_EQ(test.width, 720);
        EXPECT_FLOAT_EQ(v.testBtnTf()->y(), test.y);

        // The gap rule, with the container at its resting scale.
        const pf::Rect upper = v.yourNameInput()->getBounds(nullptr),
                       lower = v.theirNameInput()->getBounds(nullptr);
        // The container may be caught at another scale, so its height is divided by the current
        // scale and multiplied by the resting one. A height of 250 at scale 0.5 with a resting
        // scale of 1 gives 500.
        const float contH =
            v.animCont()->height() / v.animCont()->scaleY() * static_cast<float>(v.defScale());
        const float contW =
            v.animCont()->width() / v.animCont()->scaleX() * static_cast<float>(v.defScale());
        const float headerBottom = v.headerTf()->y() + v.headerTf()->height();
        // What is left between the 150 header and Test, after the heart and two fields of 70, is
        // split into four gaps: above the upper field, on both sides of the heart and under the
        // lower field. With Test at 1000 and a heart of 500 that is 210 / 4 = 52.5, cut to 52.
        auto gapFor = [&](float height) {
            return static_cast<int>((test.y - 150 - height - 140) / 4);
        };
        // Holds in both layouts: the lower field, 70 high, must not run into Test.
        EXPECT_LE(lower.y + 70, test.y);
        if (c.heart == Heart::Fits) {
            // Tablets: the phones' gaps would hold neither the raised prompts nor the swing.
            // The header is shallower, the upper prompt right under it, the lower field 5
            // above Test, and the heart fills the rest with equal room above and below it.
            EXPECT_LT(gapFor(500), 25);
            EXPECT_FLOAT_EQ(headerBottom, TestScreenVC::SHORT_HEADER_HEIGHT);
            EXPECT_FLOAT_EQ(upper.y, headerBottom + 10);
            EXPECT_FLOAT_EQ(lower.y + 70, test.y - NameScreenVC::SHORT_FIELD_ABOVE_TEST);
            const float above = static_cast<float>(v.defAnimContY()) - (upper.y + 70);
            // The room below is measured to the lower prompt, which sits 10 above its field, and
            // is larger than the room above by SHORT_SHARE_ROOM.
            EXPECT_NEAR(lower.y - 10 - (v.defAnimContY() + contH),
                        above + NameScreenVC::SHORT_SHARE_ROOM, 1e-3);
            EXPECT_GE(above, NameScreenVC::SHORT_SWING_ROOM - 1e-3);
            EXPECT_GE(contH, 0.6f * 500);
            EXPECT_LE(contH, 500);
        } else {
            EXPECT_FLOAT_EQ(headerBottom, 150);
            const int gap = static_cast<int>(upper.y - 150);
            // The gap is recomputed from the height the heart really got, so an enlarged heart
            // must come with correspondingly smaller gaps.
            EXPECT_EQ(gap, gapFor(contH));
            EXPECT_FLOAT_EQ(static_cast<float>(v.defAnimContY()), upper.y + 70 + gap);
            EXPECT_NEAR(lower.y, v.defAnimContY() + contH + gap, 1e-3);
            if (c.heart == Heart::Keeps) {
                EXPECT_DOUBLE_EQ(v.defScale(), 1);
                EXPECT_LE(gap, 45);
            } else {
                // One step less would have left a gap wider than 45; one more would leave the
                // canvas.
                EXPECT_GT(v.defScale(), 1);
                // The heart grows by a factor of 1.1 per step, so dividing undoes the last one:
                // 550 goes back to 500.
                EXPECT_GT(gapFor(contH / 1.1f), 45);
                EXPECT_TRUE(gap <= 45 || contW * 1.1f > 720) << gap;
            }
        }
        EXPECT_FLOAT_EQ(v.yourNamePrompt()->y(), upper.y - 10);
        EXPECT_FLOAT_EQ(v.theirNamePrompt()->y(), lower.y - 10);
        EXPECT_FLOAT_EQ(upper.x, 100);
        // 100 on the left plus 520 leaves 100 on the right of the 720 wide canvas.
        EXPECT_FLOAT_EQ(upper.width, 520);
        // The heart container is centred on the canvas and the share picture sits on its foot.
        const pf::Rect cont = v.animCont()->getBounds(nullptr), fb = v.fbBtn()->getBounds(nullptr);
        EXPECT_NEAR(cont.x + cont.width / 2, 360, 1e-3);
        EXPECT_NEAR(fb.y + fb.height, cont.y + cont.height, 1e-3);
        EXPECT_NEAR(fb.x + fb.width / 2, 360, 1e-3);
        // Nothing leaves the canvas sideways (the small hearts swing towards the middle).
        for (const auto& child : v.children()) {
            const pf::Rect b = child->getBounds(nullptr);
            EXPECT_GE(b.x, -1e-3) << child->name();
            EXPECT_LE(b.x + b.width, 720 + 1e-3) << child->name();
        }
    }
}

TEST_F(NameScreen, SwingsTheHeartAndTheSmallHeartsForAsLongAsTheScreenLives) {
    auto& v = f->openNameTest();
    const double y0 = v.defAnimContY();
    // The y axis points down, so the lowest position on screen is the largest y. Both start at
    // rest and widen as frames are sampled.
    double lowest = y0, highest = y0;
    const auto tiny = std::dynamic_pointer_cast<pf::Image>(v.getChildByName("_tinyHeart1"));
    ASSERT_NE(tiny, nullptr);
    float minX = tiny->x(), maxX = tiny->x();
    // Six seconds of whole frames. The turning points can fall between two frames, which is why
    // the checks below allow 0.3.
    for (int i = 0; i < 60 * 6; ++i) {
        frames(1);
        lowest = std::max<double>(lowest, v.animCont()->y());
        highest = std::min<double>(highest, v.animCont()->y());
        minX = std::min(minX, tiny->x());
        maxX = std::max(maxX, tiny->x());
    }
    EXPECT_NEAR(lowest, y0 + 15, 0.3);
    EXPECT_NEAR(highest, y0 - 15, 0.3);
    // Only the width of the sweep is checked for the small heart, not where it is centred.
    EXPECT_NEAR(maxX - minX, 20, 0.3);
}

TEST_F(NameScreen, BothNamesRunAnalysingThenCountInWholeFrameStepsThenSettleAndShowTheResult) {
    struct Case {
        std::string upper, lower;
        int perc, finalFrame;
        std::string lastSeen;
        const std::vector<std::string>* band;
    };
    // 60 heart frames: 73 counts to frame 42 (72%). 100 reaches the last frame (100%) only
    // in the frame that settles, so the last count seen in a whole frame is 99%.
    for (const Case& c : {Case{"abc", "abd", 73, 42, "72%", &kUpperMid},
                          Case{"Anna", "Anna", 100, 59, "99%", &kHigh}}) {
        SCOPED_TRACE(c.upper + " / " + c.lower);
        start();
        auto& v = f->openNameTest();
        // The expected final frames rest on this count: 60 * 73 / 100 is 43 in whole numbers, less
        // one gives 42, and 60 * 100 / 100 less one gives 59.
        ASSERT_EQ(v.heart()->numFrames(), 60);
        EventLog events(v, frame);
        f->typeNames(c.upper, c.lower);
        f->pressTest();
        // The two frames of the tap itself are not in the counter, so this reading marks the
        // moment just after the press.
        const int pressed = frame;
        EXPECT_TRUE(v.percTf()->visible());
        EXPECT_EQ(v.percTf()->text(), "Analysing");
        frames(2);
        // While the test runs the background changes colour faster than the 2 and 1 that are
        // expected again once the result is shown.
        EXPECT_DOUBLE_EQ(GameConfig::colorChangeInterval, 0.5);
        EXPECT_DOUBLE_EQ(GameConfig::colorChangeTime, 0.3);

        const Trace t = runToResult(v);
        // Seven blinks of 0.6 s, then (no advert at hand) the count-up at once.
        EXPECT_EQ(events.count(NameScreenVC::WILL_SHOW_RESULT), 1);
        // 7 blinks * 0.6 s * 60 frames = 252.
        EXPECT_NEAR(events.frameOf(NameScreenVC::WILL_SHOW_RESULT) - pressed, 252, 2);
        // In whole numbers the bounds are 17 and 58, the frames for 30% and 99%, so the heart must
        // fill visibly during the analysis but never reach its last frame, 59.
        EXPECT_GE(t.maxHeartFrameAnalysing, 60 * 30 / 100 - 1);
        EXPECT_LE(t.maxHeartFrameAnalysing, 60 * 99 / 100 - 1);
        // The message is evaluated only when the check fails, and then the list has an entry, so
        // front() is never called on an empty one.
        EXPECT_TRUE(t.countMismatches.empty()) << t.countMismatches.front().second;
        // Guards the checks around it: with no count seen at all, the mismatch list would be empty
        // too, and back() below would have nothing to return.
        ASSERT_GT(t.countTexts.size(), 10u);
        EXPECT_EQ(t.countTexts.back(), c.lastSeen);
        EXPECT_EQ(v.heart()->currentFrame(), c.finalFrame);
        // Count 2 s, shrink 0.7 s.
        EXPECT_NEAR(events.frameOf(NameScreenVC::TEST_COMPLETED) -
                        events.frameOf(NameScreenVC::WILL_SHOW_RESULT),
                    60 * 2.7, 3);

        EXPECT_TRUE(v.isCompleted());
        EXPECT_EQ(v.lastPerc(), c.perc);
        EXPECT_EQ(v.percTf()->text(), std::to_string(c.perc));
        EXPECT_FLOAT_EQ(v.animCont()->scaleX(), static_cast<float>(0.7 * v.defScale()));
        EXPECT_EQ(v.testBtnTf()->text(), "Again");
        EXPECT_DOUBLE_EQ(GameConfig::colorChangeInterval, 2);
        EXPECT_DOUBLE_EQ(GameConfig::colorChangeTime, 1);
        EXPECT_TRUE(contains(*c.band, v.commentTf()->text())) << v.commentTf()->text();
        // The comment sits midway between the heart and the lower field, then both fade in.
        const float contBottom = v.animCont()->y() + v.animCont()->height();
        // Adding 25 to y gives the middle of the comment.
        EXPECT_NEAR(v.commentTf()->y() + 25, (contBottom + v.theirNameInput()->y()) / 2, 1e-3);
        // Just over half a second, by which time both fades must have finished.
        frames(31);
        EXPECT_FLOAT_EQ(v.commentTf()->alpha(), 1);
        EXPECT_FLOAT_EQ(v.fbBtn()->alpha(), 1);
    }
}

TEST_F(NameScreen, AnInterstitialHoldsTheResultUntilClosedAndEverySecondResultComesWithoutOne) {
    start(1080, 1920, true);
    auto& ads = pf::AdSimulator::instance();
    // "levelCompleted" as shipped: heyzap, frequency 2, counter 0: shown, limited, shown.
    f->openNameTest();
    // All three rounds run in the same app, because a restart between them would lose the count of
    // earlier results that the frequency works on.
    for (const bool advert : {true, false, true}) {
        SCOPED_TRACE(advert);
        // Fetched anew each round, since Again at the end of the last one put a new screen in
        // place.
        auto& v = f->name();
        EventLog events(v, frame);
        f->typeNames("abc", "abd");
        f->pressTest();
        // Slightly more than the 252 frames of the blinks, so the advert has been asked for by
        // now.
        frames(255);
        ASSERT_EQ(events.count(NameScreenVC::WILL_SHOW_RESULT), 1);
        EXPECT_EQ(ads.covering(), advert);
        if (advert) {
            // Longer than the 162 frames that counting and shrinking take, so a result that was
            // not held back would already be complete.
            frames(60 * 3);
            EXPECT_EQ(v.percTf()->text(), "Analysing");
            EXPECT_FALSE(v.isCompleted());
            ASSERT_TRUE(ads.closeCovering());
        }
        frames(2);
        EXPECT_NE(v.percTf()->text().find('%'), std::string::npos) << v.percTf()->text();
        runToResult(v);
        EXPECT_TRUE(v.isCompleted());
        EXPECT_EQ(events.count(NameScreenVC::TEST_COMPLETED), 1);
        f->pressTest();  // Again
        // Lets the transition to the fresh screen finish before the next round looks it up.
        frames(70);
    }
}

TEST_F(NameScreen, WithoutAnyAdvertTheCountStartsAtOnce) {
    struct Case {
        std::string what;
        bool interstitials;
        // Cases spoil the advert only once the screen is open, so opening it always happens under
        // normal conditions.
        std::function<void()> before;  // after the screen is open, before Test
    };
    const std::vector<Case> cases = {
        {"no interstitial at hand", false, [] {}},
        {"the interstitial fails to show", true,
         [] {
             pf::AdSimulator::instance().setFill("heyzap", pf::AdKind::Interstitial,
                                                 pf::AdFill::Fail);
         }},
        {"the location's publisher is none", true,
         [] { QuentaConfig::AdLocationMap.at("levelCompleted").publisher = "none"; }},
        {"the service library is not ready", true, [] { APIManager::resetForTests(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(1080, 1920, c.interstitials);
        auto& v = f->openNameTest();
        c.before();
        EventLog events(v, frame);
        f->typeNames("abc", "abd");
        f->pressTest();
        while (events.count(NameScreenVC::WILL_SHOW_RESULT) == 0 && frame < 100000) frames(1);
        // With nothing to wait for, a percentage must show within two frames of the result being
        // announced.
        frames(2);
        EXPECT_FALSE(pf::AdSimulator::instance().covering());
        EXPECT_NE(v.percTf()->text().find('%'), std::string::npos) << v.percTf()->text();
    }
}

TEST_F(NameScreen, AnAdvertEventAfterBackChangesNothing) {
    start(1080, 1920, true);
    auto& v = f->openNameTest();
    // Keeps the view alive after it leaves the screen, so that it can still be inspected at the
    // end.
    const auto left = v.shared_from_this();
    f->typeNames("abc", "abd");
    f->pressTest();
    frames(255);
    ASSERT_TRUE(pf::AdSimulator::instance().covering());
    // The interstitial covers the Back text, so the press is raised as its area would.
    v.dispatchEventWith(NameScreenVC::BACK_CLICKED);
    // 70 frames are about 1.17 s, enough for the transition, for which the scripts elsewhere wait
    // 1.1 s.
    frames(70);
    ASSERT_EQ(f->currentScreen(), ScreenList::MAIN_MENU);
    ASSERT_TRUE(pf::AdSimulator::instance().closeCovering());
    // Sends the hide event explicitly as well, so the check does not depend on what closing the
    // advert raises.
    AdsModelEvent::send(AdsModelEvent::INTERSTIAL_HIDE);
    // Count and shrink need 162 frames, so had the abandoned screen reacted, its text would have
    // changed within these 180.
    frames(60 * 3);
    EXPECT_EQ(v.percTf()->text(), "Analysing");
    EXPECT_FALSE(v.isCompleted());
    EXPECT_EQ(f->currentScreen(), ScreenList::MAIN_MENU);
    EXPECT_TRUE(f->findable("nameBtn"));
}

TEST_F(NameScreen, TestWithANameMissingBlinksOnlyThatPromptAndStartsNothing) {
    struct Case {
        std::string upper, lower;
        bool upperBlinks, lowerBlinks, starts;
    };
    // In the last case three blanks count as a name: nothing blinks and the sequence starts.
    for (const Case& c :
         {Case{"", "", true, true, false}, Case{"Ann", "", false, true, false},
          Case{"", "Bob", true, false, false}, Case{"   ", "Bob", false, false, true}}) {
        SCOPED_TRACE("\"" + c.upper + "\" / \"" + c.lower + "\"");
        start();
        auto& v = f->openNameTest();
        EventLog events(v, frame);
        f->typeNames(c.upper, c.lower);
        f->run("tap _headerTf\n");  // leave the fields, so their prompts show where they are empty
        f->pressTest();
        float minUpper = 1, minLower = 1;
        // Two blinks of 0.6 s are 72 frames. Keeping the minimum catches the dip even though alpha
        // is back at 1 at the end.
        for (int i = 0; i < 72; ++i) {
            frames(1);
            minUpper = std::min(minUpper, v.yourNamePrompt()->alpha());
            minLower = std::min(minLower, v.theirNamePrompt()->alpha());
        }
        EXPECT_EQ(minUpper < 0.5f, c.upperBlinks);
        EXPECT_EQ(minLower < 0.5f, c.lowerBlinks);
        // Two cycles of 0.6 s, back to full.
        EXPECT_FLOAT_EQ(v.yourNamePrompt()->alpha(), 1);
        EXPECT_FLOAT_EQ(v.theirNamePrompt()->alpha(), 1);
        EXPECT_EQ(v.percTf()->visible(), c.starts);
        // The score is set by the press, so it stays 0 when the press was turned down.
        EXPECT_EQ(v.lastPerc() > 0, c.starts);
        // With the 72 frames above this makes 372, well past the 252 after which a started
        // sequence announces its result.
        frames(60 * 5);
        EXPECT_EQ(events.count(NameScreenVC::WILL_SHOW_RESULT), c.starts ? 1 : 0);
        // Neither the press nor the blinking may alter the fields, and blanks must not be trimmed
        // away.
        EXPECT_EQ(v.yourNameInput()->text(), c.upper);
        EXPECT_EQ(v.theirNameInput()->text(), c.lower);
    }
}

TEST_F(NameScreen, PressingTestAgainRestartsTheSequenceWithTheNamesAsTheyAreThen) {
    auto& v = f->openNameTest();
    EventLog events(v, frame);
    f->typeNames("abc", "abd");
    f->pressTest();
    // 2 s, well inside the 4.2 s of the analysis.
    frames(120);
    // Again during Analysing: one advert request, 4.2 s after the second press.
    f->pressTest();
    const int second = frame;
    // The first sequence would have ended 132 frames after the second press and the new one ends
    // at 252. This wait covers both, so a single event proves that the first was dropped.
    frames(260);
    ASSERT_EQ(events.count(NameScreenVC::WILL_SHOW_RESULT), 1);
    EXPECT_NEAR(events.frameOf(NameScreenVC::WILL_SHOW_RESULT) - second, 252, 2);
    // Counting now; new names and Test again: the count gives way to a new analysis.
    frames(30);
    // About 38 frames into a count of 120, so there is a percentage to interrupt.
    ASSERT_NE(v.percTf()->text().find('%'), std::string::npos);
    // Typing adds to what the field holds, so the lower name becomes "abdx".
    ASSERT_EQ(f->run("tap _theirNameArea\ntype x\ntap _headerTf\n"), 0);
    f->pressTest();
    EXPECT_EQ(v.percTf()->text(), "Analysing");
    // The score is taken at the press and not at the end of the analysis, so it can be compared
    // already.
    EXPECT_EQ(v.lastPerc(), Matcher::instance().matchNamesAndGetPercentage("abc", "abdx"));
    runToResult(v);
    // Both analyses announced a result, but the interrupted count never completed.
    EXPECT_EQ(events.count(NameScreenVC::WILL_SHOW_RESULT), 2);
    EXPECT_EQ(events.count(NameScreenVC::TEST_COMPLETED), 1);
    EXPECT_EQ(v.percTf()->text(), std::to_string(v.lastPerc()));
}

TEST_F(NameScreen, FieldsTakeFocusFromTheirAreasAndShowTheirPromptAgainWhenLeftEmpty) {
    auto& v = f->openNameTest();
    ASSERT_EQ(f->run("tap _yourNameArea\n"), 0);
    // Focus alone hides the prompt, before anything is typed.
    EXPECT_FALSE(v.yourNamePrompt()->visible());
    EXPECT_TRUE(v.yourNameInput()->hasFocus());
    // Touched and left empty: the prompt is back.
    ASSERT_EQ(f->run("tap _theirNameArea\n"), 0);
    EXPECT_TRUE(v.yourNamePrompt()->visible());
    EXPECT_TRUE(v.theirNameInput()->hasFocus());
    // With text, it stays hidden.
    ASSERT_EQ(f->run("type Юлия\ntap _headerTf\n"), 0);
    EXPECT_FALSE(v.theirNameInput()->hasFocus());
    EXPECT_FALSE(v.theirNamePrompt()->visible());
    EXPECT_EQ(v.theirNameInput()->text(), "Юлия");
}

TEST_F(NameScreen, NamesStopAt26Utf16UnitsAndAnyCharacterCounts) {
    auto& v = f->openNameTest();
    // 30 letters are typed and the last 4 must be refused.
    ASSERT_EQ(f->run("tap _yourNameArea\ntype " + std::string(30, 'a') + "\n"), 0);
    EXPECT_EQ(v.yourNameInput()->text(), std::string(26, 'a'));
    // Thirteen emoji are 26 units: full, so one more letter is refused.
    std::string emoji;
    // One character of four UTF-8 bytes, which takes two units in UTF-16, so 13 of them make 26. A
    // limit on bytes or on characters would give a different result here.
    for (int i = 0; i < 13; ++i) emoji += "\xF0\x9F\x98\x8D";
    ASSERT_EQ(f->run("tap _theirNameArea\ntype " + emoji + "\ntype a\n"), 0);
    EXPECT_EQ(v.theirNameInput()->text(), emoji);
    // Replaces the 26 letters, so the score below is for "a" against the thirteen emoji.
    v.yourNameInput()->setText("a");
    f->pressTest();
    EXPECT_EQ(v.lastPerc(), 32);
    // Names in other scripts score like any other.
    v.yourNameInput()->setText("山田");
    v.theirNameInput()->setText("Юлия");
    f->pressTest();
    EXPECT_EQ(v.lastPerc(), Matcher::instance().matchNamesAndGetPercentage("山田", "Юлия"));
    // The line above compares against the same matcher the screen is expected to use. This floor
    // does not rely on it.
    EXPECT_GE(v.lastPerc(), 21);
}

TEST_F(NameScreen, ShareIsDeadUntilTheResultThenShowsTheAlertWhenSharingIsUnsupported) {
    auto& v = f->openNameTest();
    int shares = 0;
    // The social calls are replaced on the view itself, so the test decides what is supported and
    // counts any post.
    v.social.isSupported = [] { return false; };
    v.social.autoLoginAndWallPost = [&](const WallPostDataVO&) { ++shares; };
    EventLog events(v, frame);
    // The button can be found before the result, so the early taps have a target and show that the
    // press is ignored.
    ASSERT_TRUE(f->findable("_fbBtn"));
    f->run("tap _fbBtn\n");
    f->typeNames("abc", "abd");
    f->pressTest();
    frames(60);
    f->run("tap _fbBtn\n");
    EXPECT_EQ(events.count(NameScreenVC::FACEBOOK_NOT_SUPPORTED), 0);
    EXPECT_EQ(f->manager().popupCount(), 0u);

    runToResult(v);
    // Waits out the fade of the share button, which takes about half a second after the result.
    frames(40);
    ASSERT_EQ(f->run("tap _fbBtn\n"), 0);
    EXPECT_EQ(events.count(NameScreenVC::FACEBOOK_NOT_SUPPORTED), 1);
    ASSERT_EQ(f->manager().popupCount(), 1u);
    EXPECT_TRUE(f->app->driver->hasVisibleText("Warning"));
    EXPECT_TRUE(f->app->driver->hasVisibleText("Facebook is not supported."));
    EXPECT_TRUE(v.isCompleted());
    // A tap on the alert closes it; a tap beside it closes every popup.
    ASSERT_EQ(f->run("tap alertPopup\n"), 0);
    EXPECT_EQ(f->manager().popupCount(), 0u);
    ASSERT_EQ(f->run("tap _fbBtn\ntap 360 60\n"), 0);
    EXPECT_EQ(f->manager().popupCount(), 0u);
    EXPECT_EQ(shares, 0);
}

TEST_F(NameScreen, ShareWithSupportPostsTheResultAndTheCommentShown) {
    auto& v = f->openNameTest();
    std::vector<WallPostDataVO> posts;
    v.social.isSupported = [] { return true; };
    std::vector<ShareCardVO> cards;
    // Stores copies of both arguments and leaves the callback uncalled. The two lists grow
    // together, so the size check on posts also covers cards.
    v.social.shareResult = [&](const WallPostDataVO& post, const ShareCardVO& card,
                               const std::function<void(const std::string&)>&) {
        posts.push_back(post);
        cards.push_back(card);
    };
    f->typeNames("abc", "abd");
    f->pressTest();
    runToResult(v);
    // Edited names change neither the result shown nor the one shared, card and link included.
    f->run("tap _yourNameArea\ntype zzz\ntap _headerTf\n");
    // A second touch while the card is being made shares once.
    ASSERT_EQ(f->run("tap _fbBtn\ntap _fbBtn\nsettle\n"), 0);
    ASSERT_EQ(posts.size(), 1u);
    ASSERT_TRUE(cards[0].png);
    // A PNG starts with the byte 0x89 and the letters PNG. The escape ends at P, which is not a
    // hexadecimal digit.
    EXPECT_EQ(cards[0].png->substr(0, 4), "\x89PNG");
    EXPECT_EQ(cards[0].fileName, "cupidore-name-73.png");
    // The upper field reads "abczzz" by now, but the link must carry the names that were scored.
    EXPECT_EQ(cards[0].namesLink, QuentaConfig::WEB_PAGE_LINK + "?names=abc,abd");
    EXPECT_EQ(posts[0].title, "Your names match 73%");
    const std::string& info = posts[0].info;
    const std::string& comment = v.commentTf()->text();
    ASSERT_GE(info.size(), comment.size());
    // The comment has to close the post's text. The size check before it keeps the subtraction
    // from wrapping below zero.
    EXPECT_EQ(info.substr(info.size() - comment.size()), comment);
    EXPECT_EQ(v.percTf()->text(), "73");
    EXPECT_EQ(f->manager().popupCount(), 0u);
}

TEST_F(NameScreen, AgainGivesAFreshScreen) {
    // Kept as a pointer because after Again only its address is compared; the old screen is not
    // read any more.
    auto* first = &f->openNameTest();
    f->typeNames("abc", "abd");
    f->pressTest();
    runToResult(*first);
    f->pressTest();
    frames(70);
    ASSERT_EQ(f->currentScreen(), ScreenList::NAME);
    auto& v = f->name();
    EXPECT_NE(&v, first);
    // From here on everything is checked against the state of a screen just opened, so nothing may
    // carry over from the finished run.
    EXPECT_EQ(v.yourNameInput()->text(), "");
    EXPECT_EQ(v.theirNameInput()->text(), "");
    EXPECT_TRUE(v.yourNamePrompt()->visible());
    EXPECT_TRUE(v.theirNamePrompt()->visible());
    EXPECT_EQ(v.testBtnTf()->text(), "Test");
    EXPECT_FLOAT_EQ(v.commentTf()->alpha(), 0);
    EXPECT_FLOAT_EQ(v.fbBtn()->alpha(), 0);
    EXPECT_FALSE(v.percTf()->visible());
    EXPECT_FALSE(v.isCompleted());
}

TEST_F(NameScreen, BackReachesTheMenuFromEveryStateAndTheBackgroundSlowsAgain) {
    // Seconds after Test: Input (no press), Analysing, Counting, Settling, Completed.
    for (const double after : {-1.0, 1.0, 5.0, 6.5, 8.0}) {
        SCOPED_TRACE(after);
        start();
        auto& v = f->openNameTest();
        // Holds the view past its removal so that its parent, mediator and text can be read
        // afterwards.
        const auto left = v.shared_from_this();
        if (after >= 0) {
            f->typeNames("abc", "abd");
            f->pressTest();
            // Analysis ends at 252 frames, the count at 372 and the shrink at 414. The delays give
            // 60, 300, 390 and 480 frames, one inside each stage.
            frames(static_cast<int>(after * 60));
        }
        ASSERT_EQ(f->run("tap backBtnTf\nwait 1.1\n"), 0);
        EXPECT_EQ(f->currentScreen(), ScreenList::MAIN_MENU);
        EXPECT_TRUE(f->findable("nameBtn"));
        EXPECT_DOUBLE_EQ(GameConfig::colorChangeInterval, 2);
        EXPECT_DOUBLE_EQ(GameConfig::colorChangeTime, 1);
        // The screen has left the tree, taking its mediator and every tween with it.
        EXPECT_EQ(left->parent(), nullptr);
        EXPECT_FALSE(f->app->game().context()->mediatorMap().hasMediatorFor(left.get()));
        const std::string shown = v.percTf()->text();
        // 480 frames exceed the whole sequence of 414, so any step still running on the removed
        // screen would have changed the text by then.
        frames(60 * 8);
        EXPECT_EQ(v.percTf()->text(), shown);
    }
}

}  // namespace
