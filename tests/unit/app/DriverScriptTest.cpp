// The driver's own failures, on the real app: lines it refuses before running anything, and a
// settle that runs out of wall time.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/device/MainThreadQueue.hpp"
#include "tests/support/AppHarness.hpp"

TEST(DriverScript, BadLinesAreRefusedBeforeAnythingRunsWithTheLineAndTheReason) {
    struct Case {
        const char* script;
        const char* error;
    };
    for (const Case& c : {
             Case{"wait 1\nfly away\n", "line 2: unknown command \"fly\": fly away"},
             Case{"waits 1\n", "line 1: unknown command \"waits\": waits 1"},
             Case{"wait soon\n", "line 1: wait needs a number of seconds: wait soon"},
             Case{"settle now\n", "line 1: settle takes no argument: settle now"},
             Case{"key f1\n",
                  "line 1: key needs back, backspace, delete, left, right, home, end, "
                  "enter, tab, shift+tab, space or ctrl+v: key f1"},
             Case{"expect colour red\n",
                  "line 1: expect needs text, no-text, log or screen: expect colour red"},
             Case{"camera\n", "line 1: camera needs arguments: camera"},
         }) {
        AppHarness app;
        std::string error;
        EXPECT_FALSE(app.driver->loadText(c.script, &error)) << c.script;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(app.device->appTime(), 0.0) << c.script;
    }
}

TEST(DriverScript, SettleThatRunsOutOfWallTimeFailsTheScriptAndSaysSo) {
    AppHarness app;
    // Work that never finishes while the script runs.
    auto work = pf::MainThreadQueue::instance().beginWork();
    app.driver->setSettleLimit(std::chrono::milliseconds(50));
    testing::internal::CaptureStderr();
    EXPECT_EQ(app.script("settle\nwait 5\n"), pf::Driver::ExpectationFailed);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("line 1: settle gave up after 0.05 s of wall time with work still under "
                       "way: settle"),
              std::string::npos)
        << err;
    // The run stopped at the settle: the wait never ran.
    EXPECT_LT(app.device->appTime(), 1.0);
}
