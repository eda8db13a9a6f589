// Runs of the real program on one user data folder, as separate processes: two launches at
// once, and runs killed at random moments. Neither may lose a hit or a launch count.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdk/analytics/GoogleAnalyticsSdk.hpp"
#include "platform/sdk/rate/RatePrompt.hpp"
#include "tests/support/TempDir.hpp"
#include "tests/unit/analytics/CollectorServer.hpp"

namespace fs = std::filesystem;

namespace {

// The program under test; CUPIDORE_PROGRAM names another build of it to check.
const char* program() {
    const char* other = std::getenv("CUPIDORE_PROGRAM");
    return other && *other ? other : CUPIDORE_BIN;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class DataFolderRuns : public ::testing::Test {
protected:
    // Starts the program headless on the shared data folder with `script`; its log goes to
    // `name`.log in the work folder.
    pid_t start(const std::string& name, const std::string& script, const std::string& collector) {
        const fs::path scriptFile = work.path() / (name + ".script");
        std::ofstream(scriptFile) << script;
        const std::vector<std::string> args = {
            program(),         "--headless",
            "--size",          "540x960",
            "--seed",          "7",
            "--script",        scriptFile.string(),
            "--data",          data.string(),
            "--config-url",    "http://127.0.0.1:9/quentaConfig.json",
            "--analytics-url", collector,
            "--log",           logOf(name).string()};
        const pid_t pid = fork();
        if (pid == 0) {
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            const int devnull = ::open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execv(argv[0], argv.data());
            _exit(91);
        }
        return pid;
    }
    static int finish(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    fs::path logOf(const std::string& name) const { return work.path() / (name + ".log"); }
    // Until the log holds `text` (a run under way), within a bound that only keeps a broken
    // build from hanging.
    bool waitForLog(const std::string& name, const std::string& text) const {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < giveUp) {
            if (readText(logOf(name)).find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // A last run with the collector up: what the folder kept reaches it.
    std::vector<std::string> deliverKept() {
        CollectorServer collector;
        EXPECT_EQ(finish(start("deliver", "settle\nwait 0.5\nsettle\n", collector.url())), 0);
        return collector.values("cd", "screenview");
    }
    int launches() const {
        const auto kept =
            nlohmann::json::parse(readText(data / pf::RatePrompt::FILE_NAME), nullptr, false);
        return kept.is_object() ? kept.value("launches", -1) : -1;
    }

    test_support::TempDir work{"cupidore-runs-"};
    fs::path data = work.path() / "data";
    const std::string down = "http://127.0.0.1:" + std::to_string(CollectorServer::freePort());
};

// Menu -> Name -> Menu, `times` over: two screen views each, `pause` seconds apart.
std::string changes(int times, double pause = 1.2) {
    std::string script = "settle\n";
    const std::string wait = "wait " + std::to_string(pause) + "\n";
    for (int i = 0; i < times; ++i) script += "tap nameBtn\n" + wait + "tap backBtnTf\n" + wait;
    return script;
}

TEST_F(DataFolderRuns, TwoLaunchesOnOneFolderLoseNoHitAndNoLaunchCount) {
    // The first holds the folder for a while; the second starts meanwhile.
    const pid_t first = start("first", changes(2) + "wait 600\n" + changes(2), down);
    ASSERT_TRUE(waitForLog("first", "SCREEN NAME : ScreenList_Name"));
    const pid_t second = start("second", changes(4), down);
    EXPECT_EQ(finish(first), 0);
    EXPECT_EQ(finish(second), 0);
    const std::string secondLog = readText(logOf("second"));
    EXPECT_EQ(countOf(secondLog, "is in use by another run of the app; waiting for it to end"), 1);
    EXPECT_EQ(countOf(readText(logOf("first")), "in use by another run"), 0);

    EXPECT_EQ(launches(), 2) << "each run counted its launch";
    EXPECT_EQ(deliverKept().size(), 16u) << "the hits of both runs were kept";
}

TEST_F(DataFolderRuns, RunsKilledAtRandomMomentsLoseNoHit) {
    std::mt19937 random(std::random_device{}());
    int made = 0, kills = 0;
    // Runs of at most 12 hits each, until twenty were killed or the queue's bound of 500 is
    // near (past it the oldest hits go by design).
    for (int run = 0; kills < 20 && made <= 500 - 12; ++run) {
        const std::string name = "run" + std::to_string(run);
        // Long pauses of the virtual clock spread the hits over some wall time.
        const pid_t pid = start(name, changes(6, 40), down);
        ASSERT_TRUE(waitForLog(name, "SCREEN NAME : "));
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 90'000)(random)));
        ::kill(pid, SIGKILL);
        if (finish(pid) == -SIGKILL) ++kills;
        // A hit is logged right after it is made.
        made += countOf(readText(logOf(name)), "SCREEN NAME : ");
    }
    ASSERT_EQ(kills, 20);
    ASSERT_GT(made, 0);
    const int kept = static_cast<int>(deliverKept().size());
    std::printf("%d runs killed, %d hits made, %d kept\n", kills, made, kept);
    EXPECT_GE(kept, made) << "over " << kills << " kills";
    // A kill between a hit and its log line leaves one kept hit that no line counts.
    EXPECT_LE(kept, made + kills);
}

}  // namespace
