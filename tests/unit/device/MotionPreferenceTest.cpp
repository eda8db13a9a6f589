// The motion preference on the desktop: the toolkit's settings.ini files (the user's over the
// system's), the start's request over both, headless runs that leave the system out, and the
// listeners told of each change of the value, once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/device/MotionPreference.hpp"

namespace fs = std::filesystem;
using pf::MotionPreference;

namespace {

// Gives each test its own settings folders, named after the run's seed and the test, and a
// listener that counts changes. The preference is static and outlives a test, so both ends of the
// fixture bring it back to a known state.
class MotionPreferenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("cupidore-motion-" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // The environment variables lead the lookup into the test's folder, so the settings of the
        // machine running the tests play no part.
        setenv("XDG_CONFIG_HOME", (dir / "user").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (dir / "system").c_str(), 1);
        MotionPreference::request(false);
        MotionPreference::followSystem(true);
        // Reads the empty folders before the listener is added, so that changes made by the setup
        // itself are not counted.
        MotionPreference::refresh();
        sub = MotionPreference::onChange([this] { ++changes; });
    }
    void TearDown() override {
        // The listener goes first, so the refresh below cannot call into a fixture that is being
        // torn down. That refresh comes after the files are deleted and so drops the value they
        // gave.
        sub.reset();
        fs::remove_all(dir);
        MotionPreference::refresh();
    }
    // Replaces the whole file when it exists. The folders are created first because an ofstream
    // does not make them.
    void write(const std::string& where, const std::string& gtk, const std::string& text) {
        const fs::path file = dir / where / gtk / "settings.ini";
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    fs::path dir;
    int changes = 0;
    pf::Subscription sub;
};

}  // namespace

TEST_F(MotionPreferenceTest, ReadsTheToolkitsAnimationSettingTheUsersFirst) {
    struct Case {
        const char* what;
        const char* user;    // the user's gtk-3.0 file, or nullptr
        const char* system;  // the system's gtk-3.0 file, or nullptr
        bool reduced;
    };
    const Case cases[] = {
        {"off for the user", "[Settings]\ngtk-enable-animations=false\n", nullptr, true},
        {"off, with blanks and a comment", "# mine\n[Settings]\n  gtk-enable-animations = 0 \n",
         nullptr, true},
        {"on for the user over off for the system", "[Settings]\ngtk-enable-animations=true\n",
         "[Settings]\ngtk-enable-animations=false\n", false},
        {"off for the system, the user silent", "[Settings]\ngtk-theme-name=Adwaita\n",
         "[Settings]\ngtk-enable-animations=false\n", true},
        {"off outside the [Settings] group", "[Other]\ngtk-enable-animations=false\n",
         "[Settings]\ngtk-enable-animations=true\n", false},
        {"the last of two lines",
         "[Settings]\ngtk-enable-animations=false\ngtk-enable-animations=1\n", nullptr, false},
    };
    for (const Case& c : cases) {
        // Without this a case with a nullptr would still read the file of the case before it.
        fs::remove_all(dir);
        if (c.user) write("user", "gtk-3.0", c.user);
        if (c.system) write("system", "gtk-3.0", c.system);
        MotionPreference::refresh();
        EXPECT_EQ(MotionPreference::reducedMotion(), c.reduced) << c.what;
    }
}

// The two files disagree on purpose: the gtk-4.0 one turns animations off and wins, so motion is
// reduced.
TEST_F(MotionPreferenceTest, TheFourthToolkitsFileComesBeforeTheThirds) {
    write("user", "gtk-3.0", "[Settings]\ngtk-enable-animations=true\n");
    write("user", "gtk-4.0", "[Settings]\ngtk-enable-animations=false\n");
    MotionPreference::refresh();
    EXPECT_TRUE(MotionPreference::reducedMotion());
}

TEST_F(MotionPreferenceTest, TheRequestHoldsOverTheSystemAndHeadlessRunsLeaveTheSystemOut) {
    write("user", "gtk-3.0", "[Settings]\ngtk-enable-animations=true\n");
    MotionPreference::refresh();
    ASSERT_FALSE(MotionPreference::reducedMotion());
    // The request only adds to the system's answer: true forces reduced motion, while false hands
    // the decision back to the files.
    MotionPreference::request(true);
    EXPECT_TRUE(MotionPreference::reducedMotion());
    MotionPreference::request(false);

    write("user", "gtk-3.0", "[Settings]\ngtk-enable-animations=false\n");
    // With the system left out the refresh ignores the file that now asks for reduced motion, and
    // the value stays false.
    MotionPreference::followSystem(false);
    MotionPreference::refresh();
    EXPECT_FALSE(MotionPreference::reducedMotion());
    MotionPreference::followSystem(true);
    EXPECT_TRUE(MotionPreference::reducedMotion());  // read again
    // The request turned the value on and then off, and following the system again turned it on.
    // The refreshes changed nothing.
    EXPECT_EQ(changes, 3);
}

TEST_F(MotionPreferenceTest, ListenersHearEachChangeOfTheValueOnce) {
    int other = 0;
    auto second = MotionPreference::onChange([&] { ++other; });
    MotionPreference::request(true);
    MotionPreference::request(true);  // no change
    write("user", "gtk-3.0", "[Settings]\ngtk-enable-animations=false\n");
    MotionPreference::refresh();  // already reduced: no change
    // Dropping the subscription ends its calls, so this listener misses the change back at the end
    // and stays at 1.
    second.reset();
    MotionPreference::request(false);  // the system still asks
    write("user", "gtk-3.0", "[Settings]\ngtk-enable-animations=true\n");
    MotionPreference::refresh();
    // The first request turned the value on, and the last refresh, with animations enabled again,
    // turned it off. The steps between left it as it was.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(other, 1);
}
