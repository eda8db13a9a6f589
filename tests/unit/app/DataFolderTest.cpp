// The real app headless over a user data folder left in a bad state: files far over the size
// that the app keeps there, links that lead nowhere, temporaries of writes that a crash cut
// short. Each is said once in the log and replaced; nothing is read whole.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/services/core/APIManager.hpp"
#include "app/services/core/rate/RateModel.hpp"
#include "platform/sdk/analytics/AnalyticsClientId.hpp"
#include "platform/sdk/analytics/GoogleAnalyticsSdk.hpp"
#include "platform/sdk/analytics/HitJournal.hpp"
#include "platform/sdk/rate/RatePrompt.hpp"
#include "tests/support/AppHarness.hpp"
#include "tests/support/TempDir.hpp"

namespace fs = std::filesystem;

namespace {

// The expected log lines and the temporary names in the cases below spell these two file names
// out, so a change to either constant has to be made there too.
const std::string kRate = pf::RatePrompt::FILE_NAME;
const std::string kClientId = pf::AnalyticsClientId::FILE_NAME;

// A kept rate state from long ago with no launch yet, padded with blanks to `size` bytes.
std::string rateState(std::size_t size = 0) {
    // "firstUse" is 1 as a marker: a state started afresh would not hold it, so finding it after
    // the run shows that this one was read. Blanks after the object leave the JSON valid, so a
    // padded file differs in size alone; a `size` below the text's own length pads nothing.
    std::string text = nlohmann::json{{"version", "1.0.0"}, {"firstUse", 1},   {"launches", 0},
                                      {"events", 0},        {"remindFrom", 0}, {"ratedVersion", ""},
                                      {"declined", false}}
                           .dump();
    if (text.size() < size) text.append(size - text.size(), ' ');
    return text;
}

void write(const fs::path& path, const std::string& text) {
    // The stream is a temporary, closed at the end of the statement, so the text has been handed
    // to the system before the app starts.
    std::ofstream(path, std::ios::binary) << text;
}

// A file of `bytes` that takes no room on disk.
void sparse(const fs::path& path, std::uintmax_t bytes) {
    // The file opens like a JSON object; resizing extends it with a hole that reads as zero bytes.
    write(path, "{");
    fs::resize_file(path, bytes);
}

// One bad state of the folder and what the run must make of it. `logged` holds parts of lines; an
// empty list checks no line.
struct Case {
    const char* what;
    std::function<void(const fs::path& data)> prepare;
    std::vector<std::string> logged;  // each line once
    bool keptStateRead;               // else the rate prompt starts afresh
};

class DataFolder : public ::testing::TestWithParam<Case> {};

// The folder is spoiled before the app starts, and the harness lives in a block of its own so that
// the run has ended before the files are looked at. The two singletons outlive a harness, hence
// the resets on both sides.
TEST_P(DataFolder, IsRepairedOnceWithALogLine) {
    const Case& c = GetParam();
    test_support::TempDir data("cupidore-datafolder-");
    c.prepare(data.path());
    APIManager::resetForTests();
    RateModel::instance().resetForTests();
    {
        AppHarnessOptions options;
        options.dataDir = data.string();
        AppHarness app(options);
        ASSERT_EQ(app.script("settle\nwait 1\n"), 0);
        ASSERT_TRUE(APIManager::isInitialized());
        for (const std::string& line : c.logged) {
            const auto& lines = pf::Log::lines();
            // Counts lines, not occurrences: 0 means the repair went unsaid, 2 that it was said
            // again.
            EXPECT_EQ(std::count_if(
                          lines.begin(), lines.end(),
                          [&](const std::string& l) { return l.find(line) != std::string::npos; }),
                      1)
                << line;
        }
    }
    APIManager::resetForTests();
    RateModel::instance().resetForTests();

    // Regular, small files again, and no temporary left.
    for (const std::string& name : {kRate, kClientId}) {
        // symlink_status looks at the link itself, so a link left in place fails even if it now
        // leads to a good file. The size bound shows the file was written anew: the state padded
        // to 65536 bytes has to shrink as well.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / name))) << name;
        EXPECT_LT(fs::file_size(data / name), 1024u) << name;
    }
    std::ifstream in(data / kRate);
    const auto kept = nlohmann::json::parse(in, nullptr, false);
    // Both ways lead to 1 launch, from the kept 0 or from a fresh start, so only the marker in
    // "firstUse" tells them apart.
    EXPECT_EQ(kept.value("launches", -1), 1);
    EXPECT_EQ(kept.value("firstUse", 0) == 1, c.keptStateRead);
    // Only the first 36 characters, the length of a UUID, are checked, so whatever follows the id
    // does not matter.
    EXPECT_TRUE(pf::AnalyticsClientId::isValid(
        pf::Files::readDataFile(kClientId).value_or("").substr(0, 36)));
    for (const auto& entry : fs::directory_iterator(data.path())) {
        const std::string name = entry.path().filename().string();
        // A name outside this list fails the test, and that is how a leftover temporary shows.
        EXPECT_TRUE(name == kRate || name == kClientId || name == ".rate-prompt.json.keep" ||
                    name == pf::GoogleAnalyticsSdk::QUEUE_FILE || name == pf::Files::LOCK_FILE)
            << "left: " << name;
    }
}

// The cap is inclusive: 64 * 1024 = 65536 bytes are read, 65537 are taken as corrupt.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataFolder,
    ::testing::Values(
        Case{"a kept state exactly at the cap is read",
             [](const fs::path& d) { write(d / kRate, rateState(64 * 1024)); },
             {},
             true},
        Case{"a rate file of 1 GiB is corrupt",
             [](const fs::path& d) { sparse(d / kRate, 1ull << 30); },
             {"Files: rate-prompt.json is over 64 KiB; taken as corrupt",
              "RatePrompt: the kept counts are corrupt or unreadable; starting afresh"},
             false},
        Case{"one byte over the cap is corrupt",
             [](const fs::path& d) { write(d / kRate, rateState(64 * 1024 + 1)); },
             {"Files: rate-prompt.json is over 64 KiB"},
             false},
        Case{"a client id of 1 GiB is replaced",
             [](const fs::path& d) { sparse(d / kClientId, 1ull << 30); },
             {"Files: analytics-client-id is over 64 KiB; taken as corrupt",
              "Analytics: the client id file is unreadable; a new id replaces it"},
             false},
        Case{"a dangling link in place of the rate file",
             [](const fs::path& d) { fs::create_symlink(d / "gone", d / kRate); },
             {"Files: rate-prompt.json was a dangling link or a link loop; replaced by the file"},
             false},
        Case{"a link loop in place of the client id",
             [](const fs::path& d) { fs::create_symlink(d / kClientId, d / kClientId); },
             {"Files: analytics-client-id was a dangling link or a link loop; replaced by the "
              "file"},
             false},
        Case{"temporaries of interrupted writes go, other files stay",
             [](const fs::path& d) {
                 // A good state beside the temporaries: the cleanup must leave the real file
                 // alone, so its marker has to survive.
                 write(d / kRate, rateState());
                 write(d / ".rate-prompt.json.Ab12Cd", "{\"half");
                 // A check that follows links would miss this one, as its target does not exist.
                 // With the half-written file above it makes the 2 in the expected line; the link
                 // to itself below is the 1 for the client id.
                 fs::create_symlink(d / "gone", d / ".rate-prompt.json.zz99ZZ");
                 fs::create_symlink(d / ".analytics-client-id.Q1w2E3",
                                    d / ".analytics-client-id.Q1w2E3");
                 // Shares the prefix but has four characters after the last dot, where the
                 // temporaries have six.
                 write(d / ".rate-prompt.json.keep", "not ours");
             },
             {"Files: removed 2 stale temporary file(s) of rate-prompt.json",
              "Files: removed 1 stale temporary file(s) of analytics-client-id"},
             true}),
    [](const ::testing::TestParamInfo<Case>& info) {
        // GoogleTest takes only letters, digits and underscores here, and names must differ within
        // the suite: "one byte over the cap is corrupt" becomes one_byte_over_the_cap_is_corrupt.
        // The cast matters because isalnum is undefined for negative values.
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

int logged(const std::string& text) {
    const auto& lines = pf::Log::lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(text) != std::string::npos;
    }));
}

// A user data folder on a small file system of its own, which the test fills up. Mounting one
// needs root; elsewhere the test is skipped.
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
        // 512 KiB is 128 blocks of 4096 bytes, soon filled.
        if (::mount("tmpfs", data.c_str(), "tmpfs", 0, "size=512k,mode=0700") != 0)
            GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
        mounted = true;
        APIManager::resetForTests();
        RateModel::instance().resetForTests();
    }
    void TearDown() override {
        APIManager::resetForTests();
        RateModel::instance().resetForTests();
        // TearDown also runs after a skip in SetUp, hence the flag. Detaching works even while a
        // file is still open, and comes before `work` is destroyed.
        if (mounted) ::umount2(data.c_str(), MNT_DETACH);
    }
    std::unique_ptr<AppHarness> launch() {
        // Resetting the singletons first makes this start like a new process on the same folder; a
        // harness from an earlier launch should be gone by then.
        APIManager::resetForTests();
        RateModel::instance().resetForTests();
        AppHarnessOptions options;
        options.dataDir = data.string();
        return std::make_unique<AppHarness>(options);
    }
    void fill() {
        std::ofstream filler(data / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        // Ends when a write fails for lack of room, which puts the stream in a failed state.
        while (filler.write(block.data(), block.size())) {
        }
    }
    std::size_t keptHits() const {
        // Reads the file itself, not the queue in memory, so it counts what a later run would
        // find.
        std::ifstream in(data / pf::GoogleAnalyticsSdk::QUEUE_FILE, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        return pf::HitJournal::parse(text, 8176, 500).hits.size();
    }

    test_support::TempDir work{"cupidore-fulldisk-"};
    fs::path data = work.path();
    bool mounted = false;
};

TEST_F(FullDisk, IsSaidOnceAndTheHitsAreKeptOnceThereIsRoomAgain) {
    // The returned harness is a temporary, so this run ends with the statement. Its one hit is the
    // change to the Name screen; the menu at start is not recorded.
    launch()->script("settle\ntap nameBtn\nwait 1.2\n");
    ASSERT_EQ(keptHits(), 1u);
    const std::string rateBefore = pf::Files::readDataFile(kRate).value_or("");
    ASSERT_FALSE(rateBefore.empty());

    // Filled only after the first run, so that the rate state and the queue's file already exist
    // and damage to them would show.
    fill();
    auto app = launch();
    // A minute of screen changes, two hits each 2.4 s, with nowhere to write them once the
    // last block of the queue's file is full.
    std::string changes = "settle\n";
    // 25 rounds of two changes make 50 hits over 60 s, far below the queue's bound of 500, so no
    // hit may be dropped as "queue full".
    for (int i = 0; i < 25; ++i) changes += "tap nameBtn\nwait 1.2\ntap backBtnTf\nwait 1.2\n";
    ASSERT_EQ(app->script(changes), 0);
    EXPECT_EQ(logged("Files: cannot write analytics-hits"), 1);
    EXPECT_LE(logged("Files: cannot write"), 2) << "the hits, and the launch count at start";
    EXPECT_EQ(logged("queue full"), 0);
    for (const auto& entry : fs::directory_iterator(data)) {
        // rfind from position 0 can match only at the start, so 0 means the name begins with this
        // prefix.
        EXPECT_NE(entry.path().filename().string().rfind(".analytics-hits.", 0), 0u)
            << "a temporary left: " << entry.path();
    }
    // A failed rewrite has to leave a whole state behind, old or new, never half of one.
    EXPECT_TRUE(pf::RatePrompt::State::parse(pf::Files::readDataFile(kRate).value_or("")))
        << "no file damaged";

    // Room again: the next try, at most a minute on, writes what waited.
    fs::remove(data / "filler");
    // One second past the longest pause between tries.
    ASSERT_EQ(app->script("wait 61\n"), 0);
    EXPECT_EQ(logged("Files: analytics-hits can be written again"), 1);
    // The 1 hit of the first run and the 50 of this one.
    EXPECT_EQ(keptHits(), 51u);
    app.reset();
    EXPECT_EQ(keptHits(), 51u) << "and the end of the run keeps them";
}

}  // namespace
