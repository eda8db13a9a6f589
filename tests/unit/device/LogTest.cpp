/*
 * Checks that a log told which texts matter keeps answering for them without storing lines, until
 * full capture is switched on again.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/device/Log.hpp"

using pf::Log;

// The driver's capture: what scripts look for is still found, from before and after the
// switch, while the lines themselves are no longer kept.
TEST(Log, KeepingOnlyMatchesAnswersForTheTextsLookedForInFlatMemory) {
    Log::setEcho(false);
    Log::setCapture(true);
    Log::clear();
    pf::log("start-up: permanent assets loaded.");
    Log::keepOnlyMatches({"assets loaded", "Screen changed to -> ScreenList_Name", "never"});
    EXPECT_TRUE(Log::lines().empty());
    EXPECT_TRUE(Log::contains("assets loaded")) << "a line kept before the switch";
    EXPECT_FALSE(Log::contains("Screen changed to -> ScreenList_Name"));

    // These lines share a long prefix with a wanted text but do not contain it, so they must not
    // count as a match.
    for (int i = 0; i < 100000; ++i)
        pf::log("Screen changed to -> ScreenList_MainMenu " + std::to_string(i));
    pf::log("Screen changed to -> ScreenList_Name");
    EXPECT_TRUE(Log::lines().empty());
    // Capacity and not just size, because an emptied vector may still hold its memory.
    EXPECT_EQ(Log::lines().capacity(), 0u);
    EXPECT_TRUE(Log::contains("Screen changed to -> ScreenList_Name"));
    EXPECT_FALSE(Log::contains("never"));
    EXPECT_FALSE(Log::contains("ScreenList_MainMenu")) << "not looked for, so not kept";

    Log::clear();
    EXPECT_FALSE(Log::contains("assets loaded"));
    Log::setCapture(true);
    pf::log("whole lines again");
    EXPECT_EQ(Log::lines().size(), 1u);
    EXPECT_TRUE(Log::contains("lines again"));
    // The log's settings are static and outlast this test, so they are put back for the tests that
    // follow.
    Log::setCapture(false);
    Log::clear();
    Log::setEcho(true);
}
