/*
 * Checks how Files reads, lists and writes below two roots, an install folder and a data folder,
 * and that no path climbs out of either. The fixture builds a small tree in a temporary directory
 * before a test and points the static Files roots at it. Asynchronous reads are given a
 * MainThreadQueue by the test, and their answers arrive when that queue is drained. The path rules
 * touch no disk, so they are tested without the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/device/Files.hpp"
#include "tests/support/PollUntil.hpp"
#include "tests/support/TempDir.hpp"

namespace fs = std::filesystem;
using pf::Files;
using pf::MainThreadQueue;

namespace {

// The parent folders come first because an ofstream does not create them. The temporary stream
// closes at the end of its statement, so the bytes can be read back at once.
void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A fresh folder holding install/ (with a file beside it, outside) and data/.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = folder.path();
        install = root / "install";
        // Left uncreated, since one test checks that the first write makes it. It lies two levels
        // below root, so "../../" from here lands on root itself.
        data = root / "data" / "nested";
        writeFile(install / "quentaConfig.json", "{\"games\":[]}");
        // The explicit length of 8 keeps the zero byte and the "x" after it; a plain literal would
        // end at the zero.
        writeFile(install / "permanentassets" / "b.png", std::string("\x89PNG\r\n\0x", 8));
        // Written after b.png, so a listing in order of creation would not pass for a sorted one.
        writeFile(install / "permanentassets" / "a.png", "a");
        fs::create_directories(install / "permanentassets" / "sub");
        writeFile(root / "secret.txt", "outside");
        Files::setInstallDir(install.string());
        Files::setDataDir(data.string());
    }
    test_support::TempDir folder{"files-test-"};
    fs::path root, install, data;
};

}  // namespace

// The rule looks at whole segments: "a..b" and ".../" pass, while "a/../b" is refused although it
// would resolve to a place inside the folder.
TEST(FilesPaths, OnlyRelativePathsWithoutParentSegmentsAreSafe) {
    for (const char* ok : {"a.txt", "dir/a.txt", "./a", "a..b", "..a", "a/.../b", "dir/"}) {
        EXPECT_TRUE(Files::isSafeRelativePath(ok)) << ok;
    }
    for (const char* bad :
         {"", "/etc/passwd", "..", "../x", "a/../../x", "a/..", "a/../b", "a//../b"}) {
        EXPECT_FALSE(Files::isSafeRelativePath(bad)) << bad;
    }
    // Ten characters with a zero byte in second place: a check that stopped at the zero would see
    // just "a" and accept it.
    EXPECT_FALSE(Files::isSafeRelativePath(std::string("a\0/../../x", 10)));
}

TEST_F(FilesTest, ReadsInstallFilesAndRefusesToLeaveTheFolder) {
    EXPECT_EQ(Files::readInstallFile("quentaConfig.json"), "{\"games\":[]}");
    EXPECT_EQ(Files::readInstallFile("permanentassets/b.png"), std::string("\x89PNG\r\n\0x", 8));
    EXPECT_EQ(Files::readInstallFile("missing.json"), std::nullopt);
    EXPECT_EQ(Files::readInstallFile("permanentassets"), std::nullopt);  // a folder

    // secret.txt does exist at each of these targets, so nullopt here means refused and not merely
    // missing.
    EXPECT_EQ(Files::readInstallFile("../secret.txt"), std::nullopt);
    EXPECT_EQ(Files::readInstallFile("permanentassets/../../secret.txt"), std::nullopt);
    EXPECT_EQ(Files::readInstallFile((root / "secret.txt").string()), std::nullopt);
    EXPECT_EQ(Files::readDataFile("../../secret.txt"), std::nullopt);
    EXPECT_FALSE(Files::writeDataFileAtomic("../../escaped.txt", "x"));
    EXPECT_FALSE(fs::exists(root / "escaped.txt"));
    EXPECT_TRUE(Files::listInstallDir("../").empty());
}

TEST_F(FilesTest, ListsRegularFilesSorted) {
    EXPECT_EQ(Files::listInstallDir("permanentassets"),
              (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(Files::listInstallDir(), (std::vector<std::string>{"quentaConfig.json"}));
    EXPECT_TRUE(Files::listInstallDir("nowhere").empty());
}

TEST_F(FilesTest, AsyncReadsAnswerOnTheQueueOnly) {
    MainThreadQueue queue;
    // Starting from "unset" tells an answer of nullopt apart from no answer at all.
    std::optional<std::string> found = "unset", missing = "unset", refused = "unset";
    int answers = 0;
    Files::readInstallFileAsync(
        "quentaConfig.json", [&](auto r) { found = r, ++answers; }, queue);
    Files::readInstallFileAsync(
        "missing.json", [&](auto r) { missing = r, ++answers; }, queue);
    Files::readInstallFileAsync(
        "../secret.txt", [&](auto r) { refused = r, ++answers; }, queue);
    // Nothing has drained the queue yet, so even a finished read cannot have answered. The refused
    // path counts as pending work like the others.
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(queue.pendingWork(), 3u);

    EXPECT_TRUE(test_support::drainUntil([&] { return answers == 3; }, queue));
    EXPECT_EQ(found, "{\"games\":[]}");
    EXPECT_EQ(missing, std::nullopt);
    EXPECT_EQ(refused, std::nullopt);
    EXPECT_EQ(queue.pendingWork(), 0u);
}

TEST_F(FilesTest, DataFolderIsCreatedOnFirstWrite) {
    EXPECT_FALSE(fs::exists(data));
    EXPECT_EQ(Files::readDataFile("rate.json"), std::nullopt);
    ASSERT_TRUE(Files::writeDataFileAtomic("rate.json", "{\"launches\":1}"));
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_EQ(Files::readDataFile("rate.json"), "{\"launches\":1}");
    ASSERT_TRUE(Files::writeDataFileAtomic("sub/state.bin", std::string("\0\1\2", 3)));
    EXPECT_EQ(readFile(data / "sub" / "state.bin"), std::string("\0\1\2", 3));
}

TEST_F(FilesTest, AtomicWriteReplacesAndLeavesNoTemporaryFiles) {
    // The first content is the longer one, so a write that did not truncate or replace would leave
    // its tail behind.
    ASSERT_TRUE(Files::writeDataFileAtomic("rate.json", "old content, longer than the new"));
    ASSERT_TRUE(Files::writeDataFileAtomic("rate.json", "new"));
    EXPECT_EQ(Files::readDataFile("rate.json"), "new");

    // A write that cannot land (a folder is in the way) leaves nothing behind either.
    fs::create_directories(data / "taken");
    writeFile(data / "taken" / "keep", "kept");
    EXPECT_FALSE(Files::writeDataFileAtomic("taken", "x"));
    EXPECT_EQ(readFile(data / "taken" / "keep"), "kept");

    std::vector<std::string> names;
    // directory_iterator gives no fixed order, hence the sort. The lock file is expected to stay;
    // a leftover temporary file would show up as an extra name.
    for (const auto& entry : fs::directory_iterator(data)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{Files::LOCK_FILE, "rate.json", "taken"}));
}
