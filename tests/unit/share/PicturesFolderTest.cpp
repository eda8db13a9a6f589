// Where a saved card goes: the XDG pictures folder as user-dirs.dirs names it, and files that
// never overwrite one already there nor write outside the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/device/PicturesFolder.hpp"
#include "tests/support/TempDir.hpp"

namespace {

// $HOME is filled in from the given home, a trailing carriage return is dropped, and comments and
// other keys are passed over. A relative path or a value without quotes gives nothing.
TEST(PicturesFolder, ReadsUserDirsAsTheShellWould) {
    const std::string home = "/home/u";
    EXPECT_EQ(pf::PicturesFolder::fromUserDirs("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home),
              "/home/u/Bilder");
    EXPECT_EQ(pf::PicturesFolder::fromUserDirs(
                  "# comment\nXDG_MUSIC_DIR=\"$HOME/M\"\nXDG_PICTURES_DIR=\"/srv/pics\"\r\n", home),
              "/srv/pics");
    EXPECT_EQ(pf::PicturesFolder::fromUserDirs("XDG_PICTURES_DIR=\"relative\"\n", home),
              std::nullopt);
    EXPECT_EQ(pf::PicturesFolder::fromUserDirs("XDG_PICTURES_DIR=$HOME/x\n", home), std::nullopt);
    EXPECT_EQ(pf::PicturesFolder::fromUserDirs("", home), std::nullopt);
}

TEST(PicturesFolder, SavesBesideWhatIsThereAndOnlyInsideTheFolder) {
    test_support::TempDir dir("pictures");
    // The test does not create this folder, so the first save has to.
    const std::string folder = (dir.path() / "Pictures").string();
    pf::PicturesFolder::setOverride(folder);
    const auto first = pf::PicturesFolder::save("card.png", "one");
    const auto second = pf::PicturesFolder::save("card.png", "two");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, folder + "/card.png");
    // Numbering starts at 2, before the extension.
    EXPECT_EQ(*second, folder + "/card-2.png");
    std::ifstream in(*first);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "one");
    // A link planted under the name is not written through.
    std::filesystem::create_symlink(dir.path() / "elsewhere", folder + "/linked.png");
    // The link's target does not exist, so a check that followed the link would find the name
    // free. The link itself has to count as taken.
    EXPECT_EQ(pf::PicturesFolder::save("linked.png", "x"), folder + "/linked-2.png");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "elsewhere"));
    // A name must be one plain path component; anything else is refused, not cut down to its last
    // part.
    for (const char* bad : {"", ".", "..", "../out.png", "a/b.png", "/tmp/x.png"})
        EXPECT_EQ(pf::PicturesFolder::save(bad, "x"), std::nullopt) << bad;
    pf::PicturesFolder::setOverride("");
}

}  // namespace
