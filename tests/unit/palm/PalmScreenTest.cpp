// The palm test driven headless as a user drives it: layout, the Camera/Gallery choice and the
// pictures it puts in the slots, the blinks, the analysing sequence, the advert pause, the
// count-up in whole-frame steps, the result, share, Again and Back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/GameConfig.hpp"
#include "app/Matcher.hpp"
#include "app/screens/palm/view/PalmScreenVC.hpp"
#include "app/services/core/ad/AdsModelEvent.hpp"
#include "tests/support/PictureScreenFixture.hpp"

namespace {

// Every comment the percentage's band can give.
std::set<std::string> bandOf(std::uint32_t perc) {
    // The texts are sampled, not listed: 200 draws for one percentage are collected in a set,
    // which keeps one copy of each. A caller then only asks whether the comment on screen is among
    // them, since which one a draw gives is not fixed.
    std::set<std::string> band;
    for (int i = 0; i < 200; ++i) band.insert(Matcher::instance().getTextByPercentage(perc));
    return band;
}

// Compares the three low bytes one at a time and leaves out the top one, so 0xFFE02020 and
// 0xE02020 count as equal. A difference of exactly the tolerance still passes: 0x20 against 0x3E
// is 30 and is accepted, 0x3F is not.
bool near(std::uint32_t a, std::uint32_t b, int tolerance = 30) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF),
                  cb = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > tolerance) return false;
    }
    return true;
}

// Holds one running app per test. Views come back from the fixture as references, so a reference
// taken before start() or before a change of screen must not be used for anything but its address
// afterwards.
class PalmScreen : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    // Resetting first destroys the old app before the new one is built; a plain assignment would
    // have both alive at once. The recorded events are not cleared here, so a test that starts
    // twice has to clear them itself.
    void start(int width = 1080, int height = 1920, bool interstitials = false) {
        f.reset();
        f = std::make_unique<PictureScreenFixture>(width, height, interstitials);
    }
    void frames(int n) { f->app->frames(n); }
    void seconds(double s) { f->app->seconds(s); }
    // Counts the view's events.
    std::vector<std::string> watch(PictureScreenVC& v) {
        for (const auto* type :
             {&PalmScreenVC::WILL_SHOW_RESULT, &PalmScreenVC::TEST_COMPLETED,
              &PalmScreenVC::CAMERA_CLICKED, &PalmScreenVC::IMAGE_NOT_SUPPORTED}) {
            // The handler only appends the event's type to the list that count() reads. The
            // subscriptions are kept in the fixture, so listening does not depend on a local of
            // this method.
            _subs.push_back(
                v.addEventListener(*type, [this](pf::Event& e) { events.push_back(e.type()); }));
        }
        return {};
    }
    int count(const std::string& type) const {
        // Counts since the last clear of the list, over all the views watched so far in the test.
        return static_cast<int>(std::count(events.begin(), events.end(), type));
    }
    // Runs until the result is shown; every "N%" shown must be its whole frame's number.
    std::vector<std::string> runToResult(PictureScreenVC& v, int limit = 60 * 20) {
        // Steps one frame at a time so that no shown value is missed, and gives back the values in
        // order with repeats in a row dropped. Running out of frames is no failure here: the
        // callers check the completion or its events afterwards.
        std::vector<std::string> shown;
        const int last = v.heart()->numFrames() - 1;
        for (int i = 0; i < limit && !v.isCompleted(); ++i) {
            frames(1);
            const std::string& text = v.percTf()->text();
            // "Analysing" and the final number, which has no percent sign, are passed over; only
            // the values of the count-up are compared with the heart's frame.
            if (text.empty() || text.back() != '%') continue;
            if (shown.empty() || shown.back() != text) shown.push_back(text);
            // Rounded up from the frame's share of the last frame. If the heart had 41 frames, the
            // last would be 40, and frame 7 would give 17.5 and so have to read "18%".
            const int expected =
                static_cast<int>(std::ceil(v.heart()->currentFrame() / double(last) * 100));
            EXPECT_EQ(text, std::to_string(expected) + "%");
        }
        return shown;
    }

    // Members are destroyed from the last to the first: the subscriptions go first, then the list
    // their handlers write to, then the app. Keep this order when adding members.
    std::unique_ptr<PictureScreenFixture> f;
    std::vector<std::string> events;
    std::vector<pf::Subscription> _subs;
};

}  // namespace

TEST_F(PalmScreen, LaysOutFromTheBottomWithoutOverlapsOnPhonesAndTablets) {
    enum class Heart { Keeps, Grows, Stacked, Beside };
    struct Case {
        int w, h;
        Heart heart;
    };
    // Height over width is about 1.78, 2.17, 1.6 and 1.33. The tallest shape has room for a larger
    // heart, while the two squattest get the tablet arrangements with the shallower header.
    for (const Case c : {Case{1080, 1920, Heart::Keeps}, Case{1080, 2340, Heart::Grows},
                         Case{1600, 2560, Heart::Stacked}, Case{1536, 2048, Heart::Beside}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        start(c.w, c.h);
        auto& v = f->open();
        const float H = static_cast<float>(GameConfig::RESOLUTION.y);
        const pf::Rect back = v.backBtnTf->getBounds(nullptr),
                       test = v.testBtn()->getBounds(nullptr);
        // Positions are checked upwards from the canvas's lower edge, because the buttons are
        // fixed there and the rest has to fit above them. On a canvas 1280 high, Back would end at
        // 1180 and Test 25 above Back's top.
        EXPECT_FLOAT_EQ(back.y + back.height, H - 100);
        EXPECT_FLOAT_EQ(test.y + test.height, back.y - 25);
        EXPECT_FLOAT_EQ(v.testBtnTf()->y(), test.y);

        // The gap rule, with the container at rest: three equal gaps on phones.
        const float contH = v.animCont()->height() / v.animCont()->scaleY() * float(v.defScale());
        // Dividing by the present scale and multiplying by the resting one takes out whatever the
        // animation does at this moment: 330 wide at scale 1.1 is 300 at a resting scale of 1.
        const float contW = v.animCont()->width() / v.animCont()->scaleX() * float(v.defScale());
        const float headerBottom = v.headerTf()->y() + v.headerTf()->height();
        const pf::Rect left = v.leftPalmNode()->getBounds(nullptr),
                       right = v.rightPalmNode()->getBounds(nullptr);
        // Rounded to the nearest whole number so that a small float error in the position cannot
        // turn, say, 100 into 99 and fail the exact comparison below.
        const int gap = static_cast<int>(std::lround(v.defAnimContY() - headerBottom));
        EXPECT_FLOAT_EQ(right.y, left.y);
        EXPECT_NEAR(v.yourPhotoTf()->y(), left.y - 40, 1e-3);
        EXPECT_FLOAT_EQ(v.yourPhotoTf()->x(), left.x);
        EXPECT_FLOAT_EQ(v.theirPhotoTf()->x(), right.x);
        EXPECT_FLOAT_EQ(v.yourPhotoTf()->width(), left.width);
        const float heartBottom = static_cast<float>(v.defAnimContY()) + contH;
        switch (c.heart) {
            case Heart::Keeps:
            case Heart::Grows:
                EXPECT_FLOAT_EQ(headerBottom, 150);
                // What is left between the header at 150 and Test, less the heart and the 260 high
                // slots, is split into header to heart, heart to slots and slots to Test. With
                // Test at 1010 and a heart 300 high, 300 remains, so each gap is 100; fractions
                // are cut off.
                EXPECT_EQ(gap, static_cast<int>((test.y - 150 - contH - 260) / 3));
                EXPECT_NEAR(left.y, heartBottom + gap, 1e-3);
                // The slots are centred at one fifth and four fifths of the 720 wide canvas, which
                // puts them at equal distances from the middle.
                EXPECT_NEAR(left.x + left.width / 2, 144, 1e-3);
                EXPECT_NEAR(right.x + right.width / 2, 576, 1e-3);
                if (c.heart == Heart::Keeps) {
                    EXPECT_DOUBLE_EQ(v.defScale(), 1);
                } else {
                    // Grown while the gaps were wider than 45, as far as the canvas width
                    // allows.
                    EXPECT_GT(v.defScale(), 1);
                    // Growth may stop for either reason, so one is enough. A heart 660 wide may
                    // stop with wide gaps, as another tenth would make it 726; one 650 wide would
                    // come to 715 and must have used up the gaps.
                    EXPECT_TRUE(gap <= 45 || contW * 1.1f > 720) << gap;
                }
                break;
            case Heart::Stacked:
                // A shallower header; the labels below the heart's lowest swing, the slots'
                // frames 10 above Test, and the heart taking the rest.
                EXPECT_FLOAT_EQ(headerBottom, TestScreenVC::SHORT_HEADER_HEIGHT);
                EXPECT_NEAR(v.defAnimContY(), headerBottom + 10, 1e-3);
                // The 25 is the depth of the swing, the same that the swing test measures, so the
                // labels stay clear at its lowest point and not only at rest.
                EXPECT_GE(v.yourPhotoTf()->y(), heartBottom + 25 - 1e-3);
                EXPECT_NEAR(left.y + left.height, test.y - 10, 1e-3);
                EXPECT_GE(contH, 0.6f * 500);
                break;
            case Heart::Beside:
                // The narrower slots and their labels beside the heart, clear of it.
                EXPECT_FLOAT_EQ(headerBottom, TestScreenVC::SHORT_HEADER_HEIGHT);
                EXPECT_NEAR(left.width, 220 * PictureScreenVC::SIDE_SLOT_SCALE, 1e-3);
                // The heart is centred at 360, so half its width to each side is taken: a heart
                // 300 wide covers 210 to 510, and the left slot must end by 210 while the right
                // one starts at 510 or later.
                EXPECT_LE(left.x + left.width, 360 - contW / 2);
                EXPECT_GE(right.x, 360 + contW / 2);
                EXPECT_GE(v.yourPhotoTf()->y(), v.defAnimContY() - 1e-3);
                EXPECT_GE(contH, 0.6f * 500);
                // Below the resting heart there must be 25 for the swing and 50 more before Test
                // begins.
                EXPECT_LE(heartBottom + 25 + 50, test.y);
                break;
        }
        // Nothing overlaps, top to bottom, and nothing leaves the canvas.
        EXPECT_GE(gap, 0);
        EXPECT_LE(headerBottom, v.defAnimContY());
        EXPECT_LE(left.y + left.height, test.y);
        EXPECT_LE(test.y + test.height, back.y);
        EXPECT_LE(contW, 720 + 1e-3);
        for (const auto& child : v.children()) {
            const pf::Rect b = child->getBounds(nullptr);
            EXPECT_GE(b.x, -1e-3) << child->name();
            EXPECT_LE(b.x + b.width, 720 + 1e-3) << child->name();
            EXPECT_LE(b.y + b.height, H) << child->name();
        }
    }
}

TEST_F(PalmScreen, TheResultKeepsTheCommentClearOfTheSwingingHeartAndTheLabels) {
    auto overlap = [](const pf::Rect& a, const pf::Rect& b) {
        // The comparisons are strict, so rectangles that only touch do not overlap: one that ends
        // at 200 and one that starts at 200 pass.
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
               b.y < a.y + a.height;
    };
    // Both menu buttons are run through all four canvas shapes, eight runs in all, each with a new
    // app, since the layout rules have to hold on both screens.
    for (const char* menuButton : {"palmBtn", "cameraBtn"}) {
        for (const auto& [w, h] :
             {std::pair{1080, 1920}, {1080, 2340}, {1600, 2560}, {1536, 2048}}) {
            SCOPED_TRACE(std::string(menuButton) + " " + std::to_string(w) + "x" +
                         std::to_string(h));
            start(w, h);
            auto& v = f->open(menuButton);
            f->pick("_leftPalmNode", "orientation-1.jpg");
            f->pick("_rightPalmNode", "orientation-3.jpg");
            f->pressTest();
            f->until([&] { return v.isCompleted(); }, "the result");
            const pf::Rect comment = v.commentTf()->getBounds(nullptr);
            const float labelsTop = v.yourPhotoTf()->getBounds(nullptr).y;
            const float framesBottom = v.leftFrame()->y() + v.leftFrame()->height();
            // Above the labels, or on tablets with the slots beside the heart, under the slots.
            EXPECT_TRUE(comment.y + comment.height <= labelsTop + 1e-3 ||
                        comment.y >= framesBottom - 1e-3)
                << comment.y;
            EXPECT_LE(labelsTop + v.yourPhotoTf()->height(), v.leftFrame()->y() + 1e-3);
            // A whole swing, down and back.
            for (int i = 0; i < 2 * 60; ++i) {
                frames(1);
                const pf::Rect heart = v.animCont()->getBounds(nullptr);
                // Asserted, not expected, so that the first frame with an overlap ends the test
                // with its positions in place of a failure for each of the 120 frames.
                ASSERT_FALSE(overlap(heart, comment))
                    << "heart " << heart.y << "+" << heart.height << ", comment " << comment.y;
            }
        }
    }
}

TEST_F(PalmScreen, SwingsTheHeart25UnitsDownAndBackForAsLongAsTheScreenLives) {
    auto& v = f->open();
    const double y0 = v.defAnimContY();
    // The y axis points down, so the lowest place on screen is the largest y and is gathered with
    // max, the highest with min. Both start at rest, and five seconds cover more than two swings.
    // The tolerance allows for the extreme falling between two frames.
    double lowest = y0, highest = y0;
    for (int i = 0; i < 60 * 5; ++i) {
        frames(1);
        lowest = std::max<double>(lowest, v.animCont()->y());
        highest = std::min<double>(highest, v.animCont()->y());
    }
    EXPECT_NEAR(lowest, y0 + 25, 0.3);
    EXPECT_NEAR(highest, y0, 0.3);
}

TEST_F(PalmScreen, ASlotTapOffersTheSourcesAndAPickFillsThatSlotOnlyReducedAndFramed) {
    auto& v = f->open();
    watch(v);
    EXPECT_EQ(f->run("tap _leftPalmNode\n"), 0);
    EXPECT_EQ(count(PalmScreenVC::CAMERA_CLICKED), 1);
    EXPECT_TRUE(f->app->driver->hasVisibleText("Select"));
    EXPECT_TRUE(f->findable("galleryBtn"));
    EXPECT_TRUE(f->findable("cameraBtn"));
    // The tap is what fixes the target: the picture is handed to the view later without naming a
    // slot, so the view has to remember which one was tapped last.
    EXPECT_TRUE(v.isLeftImage());

    pf::MediaSimulator::instance().setNextPick(
        {pf::MediaSimulator::Outcome::Picture,
         PictureScreenFixture::PICTURES + "orientation-6.jpg"});
    EXPECT_EQ(f->run("tap galleryBtn\n"), 0);
    EXPECT_FALSE(f->app->driver->hasVisibleText("Select"));
    f->settle();
    ASSERT_TRUE(v.leftImage());
    EXPECT_TRUE(v.isThereFirstImage);
    EXPECT_FALSE(v.isThereSecondImage);
    EXPECT_FALSE(v.rightImage());
    // Turned upright (300 x 400), fitted to the slot's 220 x 260 and centred on it.
    ASSERT_TRUE(v.leftPicture());
    // The smaller of the two factors decides: 220 / 300 is about 0.73 and 260 / 400 is 0.65, so
    // the picture becomes 195 x 260 and keeps its proportions.
    EXPECT_EQ(v.leftPicture()->width(), 195);
    EXPECT_EQ(v.leftPicture()->height(), 260);
    // Sampled near the middle of the upper edge of the turned picture. The tolerance in near()
    // takes up what JPEG coding and scaling do to the colour.
    EXPECT_TRUE(near(v.leftPicture()->pixel(100, 10), 0xE02020));
    const pf::Rect slot = v.leftPalmNode()->getBounds(nullptr),
                   image = v.leftImage()->getBounds(nullptr),
                   frame = v.leftFrame()->getBounds(nullptr);
    EXPECT_NEAR(image.x + image.width / 2, slot.x + slot.width / 2, 1e-3);
    EXPECT_NEAR(image.y + image.height / 2, slot.y + slot.height / 2, 1e-3);
    EXPECT_FLOAT_EQ(image.width, 195);
    // The frame stands out 5 units on each side of the picture: 195 + 10 and 260 + 10.
    EXPECT_FLOAT_EQ(frame.width, 205);
    EXPECT_FLOAT_EQ(frame.height, 270);
    EXPECT_EQ(v.leftFrame()->color(), 0xFFFFFFu);
    // The frame, the picture, then the slot picture, invisible but still taking the taps.
    const int n = v.numChildren();
    EXPECT_EQ(v.getChildIndex(v.leftPalmNode().get()), n - 1);
    EXPECT_EQ(v.getChildIndex(v.leftImage().get()), n - 2);
    EXPECT_EQ(v.getChildIndex(v.leftFrame().get()), n - 3);
    EXPECT_FLOAT_EQ(v.leftPalmNode()->alpha(), 0);
    EXPECT_FLOAT_EQ(v.rightPalmNode()->alpha(), 1);

    // A new pick for the same slot replaces the picture and its frame.
    std::weak_ptr<pf::Image> oldImage = v.leftImage();
    // Weak pointers, because a strong one held here would keep the old objects alive. That both
    // expire shows that nothing else still holds the replaced picture or frame.
    std::weak_ptr<pf::Quad> oldFrame = v.leftFrame();
    f->pick("_leftPalmNode", "picture.png");
    EXPECT_TRUE(oldImage.expired());
    EXPECT_TRUE(oldFrame.expired());
    // Here the width is the limit: a 4:3 picture brought to 220 wide is 165 high.
    EXPECT_EQ(v.leftPicture()->width(), 220);
    EXPECT_EQ(v.leftPicture()->height(), 165);
    EXPECT_FALSE(v.isThereSecondImage);
}

TEST_F(PalmScreen, CancelledOrRefusedPicksKeepTheSlotAndARefusalShowsTheAlert) {
    auto& v = f->open();
    f->pick("_leftPalmNode", "orientation-1.jpg");
    // Copies of the shared pointers keep the first picture alive through the test, so a later one
    // can never get the same address and pass for it.
    const auto image = v.leftImage();
    const auto picture = v.leftPicture();

    pf::MediaSimulator::instance().setNextPick({pf::MediaSimulator::Outcome::Cancel, {}});
    EXPECT_EQ(f->run("tap _leftPalmNode\ntap galleryBtn\n"), 0);
    f->settle();
    EXPECT_EQ(v.leftImage(), image);

    // A JPEG whose EXIF data gives no IFD set, and one over the size caps, are refused with the
    // alert.
    for (const char* file : {"no-exif.jpg", "huge-header.jpg"}) {
        f->pick("_leftPalmNode", file);
        EXPECT_TRUE(f->app->driver->hasVisibleText("Warning")) << file;
        EXPECT_TRUE(f->app->driver->hasVisibleText("Image is not supported.")) << file;
        EXPECT_EQ(v.leftImage(), image) << file;
        EXPECT_EQ(v.leftPicture(), picture) << file;
        // The alert has to be closed before the next file, or its text would still be visible and
        // the next check would pass without a new refusal.
        EXPECT_EQ(f->run("tap alertPopup\n"), 0);
        EXPECT_FALSE(f->app->driver->hasVisibleText("Warning")) << file;
    }
    // A file that cannot be read or decoded leaves the slot as it was, without a message.
    for (const char* file : {"truncated.jpg", "progressive-header.jpg", "not-a-picture.jpg"}) {
        f->pick("_leftPalmNode", file);
        EXPECT_FALSE(f->app->driver->hasVisibleText("Warning")) << file;
        EXPECT_EQ(v.leftImage(), image) << file;
        EXPECT_EQ(v.leftPicture(), picture) << file;
    }
}

TEST_F(PalmScreen, TestWithASlotEmptyOnlyBlinksThatSlotAndStartsNothing) {
    auto& v = f->open();
    f->pressTest();
    seconds(0.3);
    // Both slots are empty at this point, so both blink. The alpha is read 0.3 s in, when it is
    // close to its low value; a second later it must be back at 1.
    EXPECT_NEAR(v.leftPalmNode()->alpha(), 0.3, 0.05);
    EXPECT_NEAR(v.rightPalmNode()->alpha(), 0.3, 0.05);
    seconds(1);
    EXPECT_FLOAT_EQ(v.leftPalmNode()->alpha(), 1);
    EXPECT_FALSE(v.percTf()->visible());
    EXPECT_EQ(v.lastPerc(), 0u);

    // Only the right slot empty: it blinks, the filled one stays as it is; the slots still
    // take taps.
    f->pick("_leftPalmNode", "orientation-1.jpg");
    f->pressTest();
    seconds(0.3);
    EXPECT_NEAR(v.rightPalmNode()->alpha(), 0.3, 0.05);
    // A filled slot lies invisible over its picture at alpha 0. If it blinked too, the slot
    // picture would show through on top of the user's.
    EXPECT_FLOAT_EQ(v.leftPalmNode()->alpha(), 0);
    seconds(1);
    EXPECT_FALSE(v.percTf()->visible());
    EXPECT_EQ(GameConfig::colorChangeInterval, 2);
    f->pick("_rightPalmNode", "orientation-3.jpg");
    EXPECT_TRUE(v.isThereSecondImage);
    EXPECT_FLOAT_EQ(v.rightPalmNode()->alpha(), 0);
}

TEST_F(PalmScreen, TwoPicturesRunTheSequenceToAResultCountedInWholeFrameSteps) {
    struct Case {
        const char *left, *right;
    };
    for (const Case& c : {Case{"orientation-1.jpg", "orientation-1.jpg"},
                          Case{"orientation-6.jpg", "picture.png"}}) {
        SCOPED_TRACE(std::string(c.left) + " + " + c.right);
        start();
        auto& v = f->open();
        watch(v);
        // The list outlives start(), so without clearing it the second case would begin with the
        // first one's result events and count two of each.
        events.clear();
        f->pick("_leftPalmNode", c.left);
        f->pick("_rightPalmNode", c.right);
        f->pressTest();
        const std::uint32_t perc = v.lastPerc();
        // The percentage is fixed when Test is pressed. The matcher is given the reduced pictures
        // held by the view, not the files, and must give the same number again for the same pair.
        EXPECT_EQ(perc, Matcher::instance().matchPalmOrFace(v.leftPicture().get(),
                                                            v.rightPicture().get()));
        ASSERT_GE(perc, 21u);
        EXPECT_TRUE(v.percTf()->visible());
        EXPECT_EQ(v.percTf()->text(), "Analysing");
        EXPECT_EQ(GameConfig::colorChangeInterval, 0.5);
        EXPECT_EQ(GameConfig::colorChangeTime, 0.3);
        // Just short of the 4.2 s after which the result is due, so no event may have come yet.
        seconds(4.1);
        EXPECT_EQ(count(PalmScreenVC::WILL_SHOW_RESULT), 0);
        const auto shown = runToResult(v);
        EXPECT_EQ(count(PalmScreenVC::WILL_SHOW_RESULT), 1);
        EXPECT_EQ(count(PalmScreenVC::TEST_COMPLETED), 1);
        // If no percentage had been seen, the frame by frame checks in runToResult() would have
        // compared nothing.
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(v.percTf()->text(), std::to_string(perc));
        EXPECT_TRUE(bandOf(perc).count(v.commentTf()->text())) << v.commentTf()->text();
        EXPECT_EQ(v.testBtnTf()->text(), "Again");
        EXPECT_NEAR(v.animCont()->scaleX(), 0.7 * v.defScale(), 1e-6);
        EXPECT_EQ(GameConfig::colorChangeInterval, 2);
        seconds(0.6);
        EXPECT_FLOAT_EQ(v.commentTf()->alpha(), 1);
        EXPECT_FLOAT_EQ(v.fbBtn()->alpha(), 1);
        if (perc == 100) {
            EXPECT_EQ(v.heart()->currentFrame(), v.heart()->numFrames() - 1);
        }
    }
}

TEST_F(PalmScreen, SlotTapsAreDeadFromTestOnAndAPictureThatComesLateLeavesThePercentage) {
    auto& v = f->open();
    watch(v);
    f->pick("_leftPalmNode", "orientation-1.jpg");
    f->pick("_rightPalmNode", "orientation-8.jpg");
    f->pressTest();
    const std::uint32_t perc = v.lastPerc();
    // Drops the events from filling the slots, so that the zero below speaks only of the two taps
    // made after Test.
    events.clear();
    EXPECT_EQ(f->run("tap _leftPalmNode\ntap _rightPalmNode\n"), 0);
    EXPECT_EQ(count(PalmScreenVC::CAMERA_CLICKED), 0);
    EXPECT_FALSE(f->findable("galleryBtn"));

    // An intake that was still reading places its picture in the slot last tapped; the
    // percentage stands, also when Test restarts the sequence.
    v.showMedia(std::make_shared<const pf::Raster>(200, 200, 0xFF00FF00u));
    // The 200 x 200 picture would fit the 220 x 260 slot at 220, yet it keeps its size: pictures
    // are reduced to fit but not enlarged.
    EXPECT_EQ(v.rightPicture()->width(), 200);
    seconds(2);
    f->pressTest();
    EXPECT_EQ(v.lastPerc(), perc);
    seconds(2);
    EXPECT_EQ(count(PalmScreenVC::WILL_SHOW_RESULT), 0);  // restarted: 4.2 s from the second press
    runToResult(v);
    EXPECT_EQ(count(PalmScreenVC::WILL_SHOW_RESULT), 1);
    EXPECT_EQ(v.percTf()->text(), std::to_string(perc));
    EXPECT_EQ(f->run("tap _leftPalmNode\n"), 0);
    EXPECT_EQ(count(PalmScreenVC::CAMERA_CLICKED), 0);
}

TEST_F(PalmScreen, TheResultWaitsForTheInterstitialAndALateHideAfterBackChangesNothing) {
    // Replaces the app made by SetUp() with one that has interstitials turned on.
    start(1080, 1920, true);
    f->startServices();
    auto& v = f->open();
    f->pick("_leftPalmNode", "orientation-1.jpg");
    f->pick("_rightPalmNode", "orientation-3.jpg");
    f->pressTest();
    seconds(4.5);
    ASSERT_TRUE(pf::AdSimulator::instance().covering());
    // Time passes under the advert, but the sequence must stand still: the text and the completed
    // state are the same as before the wait.
    seconds(3);
    EXPECT_EQ(v.percTf()->text(), "Analysing");
    EXPECT_FALSE(v.isCompleted());
    pf::AdSimulator::instance().closeCovering();
    seconds(3);
    EXPECT_TRUE(v.isCompleted());

    // Again: the second request is frequency-limited, so that result comes at once. Back while
    // a third waits for its advert leaves the screen; the advert's hide then reaches nobody.
    EXPECT_EQ(f->run("tap _testBtn\nwait 1.1\n"), 0);
    auto& again = f->screen();
    // From here on v names the replaced view, so only its address is compared.
    EXPECT_NE(&again, &v);
    f->pick("_leftPalmNode", "orientation-1.jpg");
    f->pick("_rightPalmNode", "orientation-3.jpg");
    f->pressTest();
    // The 4.2 s of analysing and 3 s for the count-up, with no advert in between.
    seconds(7.2);
    EXPECT_TRUE(again.isCompleted());
    EXPECT_FALSE(pf::AdSimulator::instance().covering());
    EXPECT_EQ(f->run("tap _testBtn\nwait 1.1\n"), 0);
    auto& third = f->screen();
    f->pick("_leftPalmNode", "orientation-1.jpg");
    f->pick("_rightPalmNode", "orientation-3.jpg");
    f->pressTest();
    seconds(4.5);
    ASSERT_TRUE(pf::AdSimulator::instance().covering());
    // Sent straight from the view, because the advert covers the screen and a tap would not be a
    // tap on Back.
    third.dispatchEventWith(PalmScreenVC::BACK_CLICKED);
    seconds(1.1);
    EXPECT_EQ(f->currentScreen(), ScreenList::MAIN_MENU);
    pf::AdSimulator::instance().closeCovering();
    // The hide is also sent directly, so the check does not rest on what the simulator reports
    // when it closes. The 3 s after it are as long as a result took to appear above.
    AdsModelEvent::send(AdsModelEvent::INTERSTIAL_HIDE);
    seconds(3);
    EXPECT_EQ(f->currentScreen(), ScreenList::MAIN_MENU);
}

TEST_F(PalmScreen, ShareIsDeadBeforeTheResultThenAlertsOrPostsThePalmRecord) {
    auto& v = f->open();
    f->pick("_leftPalmNode", "orientation-1.jpg");
    f->pick("_rightPalmNode", "orientation-8.jpg");
    std::vector<WallPostDataVO> posts;
    bool supported = false;
    // The lambdas hold references, so changing supported later in the test takes effect without
    // setting them again, and each post ends up in the local list.
    v.social = {[&] { return supported; }, [&](const WallPostDataVO& p) { posts.push_back(p); }};
    // Sharing is unsupported at this point, so a live button would raise the alert. That no alert
    // comes shows that the button itself is dead.
    EXPECT_EQ(f->run("tap _fbBtn\n"), 0);
    EXPECT_FALSE(f->app->driver->hasVisibleText("Warning"));
    f->pressTest();
    runToResult(v);
    seconds(0.6);

    EXPECT_EQ(f->run("tap _fbBtn\n"), 0);
    EXPECT_TRUE(f->app->driver->hasVisibleText("Facebook is not supported."));
    EXPECT_EQ(f->run("tap alertPopup\n"), 0);
    supported = true;
    EXPECT_EQ(f->run("tap _fbBtn\n"), 0);
    // Exactly one post also shows that the earlier tap, which raised the alert, did not post
    // anything.
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].title, "Your palms match " + std::to_string(v.lastPerc()) + "%");
    const std::string& info = posts[0].info;
    const std::string& comment = v.commentTf()->text();
    // Must hold before the subtraction below: with a shorter info the unsigned difference would
    // wrap round and substr() would throw.
    ASSERT_GE(info.size(), comment.size());
    EXPECT_EQ(info.substr(info.size() - comment.size()), comment);
}

TEST_F(PalmScreen, AgainBringsAFreshScreenAndBackLeadsToTheMenu) {
    auto& v = f->open();
    f->pick("_leftPalmNode", "orientation-1.jpg");
    f->pick("_rightPalmNode", "orientation-8.jpg");
    f->pressTest();
    runToResult(v);
    EXPECT_EQ(f->run("tap _testBtn\nwait 1.1\n"), 0);
    EXPECT_EQ(f->currentScreen(), ScreenList::PALM);
    auto& fresh = f->screen();
    EXPECT_NE(&fresh, &v);
    // Nothing may carry over from the finished test: the pictures, the button's text, the faded-in
    // comment and share button, and the slots that had stopped taking taps are all checked for
    // their first state.
    EXPECT_FALSE(fresh.isThereFirstImage || fresh.isThereSecondImage);
    EXPECT_FALSE(fresh.leftImage() || fresh.rightImage());
    EXPECT_EQ(fresh.testBtnTf()->text(), "Test");
    EXPECT_FLOAT_EQ(fresh.commentTf()->alpha(), 0);
    EXPECT_FLOAT_EQ(fresh.fbBtn()->alpha(), 0);
    EXPECT_TRUE(fresh.leftPalmNode()->touchable());
    EXPECT_EQ(f->run("tap backBtnTf\nwait 1.1\n"), 0);
    EXPECT_EQ(f->currentScreen(), ScreenList::MAIN_MENU);
}
