// The photo test is the palm test under other names: its screen name, view, events, title,
// slot picture and share type, each checked on the running app.
#include <gtest/gtest.h>

#include "app/screens/photo/view/PhotoScreenVC.hpp"
#include "tests/support/PictureScreenFixture.hpp"

// Runs one photo test from the main menu to a shared result and on to a second test, all by script
// taps on the running app. It first checks the names and texts that set this screen apart, then
// fills one slot by a capture and the other by a pick, and reads the outcome from the recorded
// events and posts.
TEST(PhotoScreen, IsThePictureTestUnderItsOwnNames) {
    PictureScreenFixture f;
    auto& v = f.open("cameraBtn");
    EXPECT_EQ(f.currentScreen(), ScreenList::PHOTO);
    ASSERT_NE(dynamic_cast<PhotoScreenVC*>(&v), nullptr);
    EXPECT_EQ(v.name(), "PhotoScreenVC");
    EXPECT_EQ(v.headerTf()->text(), "Photo Match");
    EXPECT_EQ(v.yourPhotoTf()->text(), "Your photo");
    EXPECT_EQ(v.theirPhotoTf()->text(), "Their photo");
    ASSERT_TRUE(v.leftPalmNode()->texture());
    EXPECT_EQ(v.leftPalmNode()->texture()->name(), "CameraNode");
    EXPECT_EQ(v.kind().events.willShowResult, "PhotoScreenVC_WillShowResult");
    EXPECT_EQ(v.kind().events.facebookNotSupported, "PhotoScreenVC_Facebook_Unsupported");
    EXPECT_EQ(v.kind().events.imageNotSupported, "PhotoScreenVC_Image_Unsupported");

    // A capture and a pick, the result shared as a photo test, then Again: a photo test anew.
    std::vector<std::string> seen;
    std::vector<pf::Subscription> subs;
    for (const auto* type : {&PhotoScreenVC::CAMERA_CLICKED, &PhotoScreenVC::WILL_SHOW_RESULT,
                             &PhotoScreenVC::TEST_COMPLETED}) {
        // The subscriptions are kept in subs so that the listeners stay attached for the whole
        // run.
        subs.push_back(v.addEventListener(*type, [&](pf::Event& e) { seen.push_back(e.type()); }));
    }
    pf::MediaSimulator::instance().setNextCapture(
        {pf::MediaSimulator::Outcome::Picture,
         PictureScreenFixture::PICTURES + "orientation-8.jpg"});
    EXPECT_EQ(f.run("tap _leftPalmNode\ntap cameraBtn\n"), 0);
    f.settle();
    f.pick("_rightPalmNode", "orientation-3.jpg");
    ASSERT_TRUE(v.isThereFirstImage && v.isThereSecondImage);
    std::vector<WallPostDataVO> posts;
    // The share target is replaced with one that reports itself ready and stores the post here, so
    // the share can be read back.
    v.social = {[] { return true; }, [&](const WallPostDataVO& p) { posts.push_back(p); }};
    f.pressTest();
    f.until([&] { return v.isCompleted(); }, "the result");
    f.app->seconds(0.6);
    EXPECT_EQ(f.run("tap _fbBtn\n"), 0);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].title, "Your photos match " + std::to_string(v.lastPerc()) + "%");
    // Both slot taps raise the camera event, the capture's and the pick's, so it stands twice
    // before the two events of the result.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "PhotoScreenVC_CameraClicked", "PhotoScreenVC_CameraClicked",
                        "PhotoScreenVC_WillShowResult", "PhotoScreenVC_TestClicked"}));

    EXPECT_EQ(f.run("tap _testBtn\nwait 1.1\n"), 0);
    EXPECT_EQ(f.currentScreen(), ScreenList::PHOTO);
    // The name is the same, so only the address shows that Again built a new screen.
    EXPECT_NE(&f.screen(), &v);
}
