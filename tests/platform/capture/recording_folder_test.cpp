// The recording folder: what it accepts before anything is written, outputs that appear only
// on commit, a discard that leaves the folder as it was found, one run at a time, and frame
// files that a run did not write.
#include "platform/capture/RecordingFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// Writes text as raw bytes through a temporary stream, replacing any file already at path.
void put(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Reads the whole file as raw bytes. A file that cannot be opened reads as an empty string.
std::string get(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Lists the names directly in dir, hidden ones included, sorted so that comparisons do not depend
// on directory order. An exact match therefore also shows that no staging or lock entry was left
// behind.
std::vector<std::string> listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class RecordingFolderTest : public ::testing::Test {
protected:
    // Each test starts from the same base: an empty folder "existing" and a plain file "a-file"
    // that later cases use as an obstacle.
    void SetUp() override {
        // An empty path means the scratch folder could not be made, and nothing below would mean
        // anything.
        ASSERT_FALSE(base.empty()) << "no scratch folder";
        fs::create_directories(base / "existing");
        put(base / "a-file", "x");
    }
    // scratch must stay declared before base, because members are initialised in declaration order
    // and base is read from scratch.
    const ScratchDir scratch{"recording-folder"};
    const fs::path base = scratch.path();
};

TEST_F(RecordingFolderTest, CheckAcceptsWhatCanBeWrittenAndTouchesNothing) {
    const struct {
        std::string dir;
        bool ok;
        const char* says;
    } cases[] = {
        {"existing", true, ""},
        {"new", true, ""},
        {"new/deeper/still", true, ""},
        {"a-file", false, "in the way"},
        {"a-file/below", false, "cannot create the folder"},
    };
    // The first three need no folder to exist yet. "a-file" is a file where the folder should be,
    // and "a-file/below" would need a folder inside a file.
    for (const auto& c : cases) {
        RecordingFolder folder((base / c.dir).string());
        std::string error;
        EXPECT_EQ(folder.check(error), c.ok) << c.dir << ": " << error;
        if (!c.ok) {
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
        }
        // Free space is asked even for the refused folders and must not be negative.
        EXPECT_GE(folder.freeBytes(), 0) << c.dir;
    }
    // After all five checks the base is exactly as SetUp left it, so "new" was never created.
    EXPECT_EQ(listing(base), (std::vector<std::string>{"a-file", "existing"}));
    EXPECT_TRUE(fs::is_empty(base / "existing"));
}

TEST_F(RecordingFolderTest, OutputsAppearOnlyOnCommit) {
    const fs::path dir = base / "existing";
    put(dir / "frames.cells", "old cells");
    put(dir / "notes.txt", "mine");
    RecordingFolder folder(dir.string());
    std::string error;
    ASSERT_TRUE(folder.open(error)) << error;
    // The run writes into staging(), not into the folder itself, and until commit the old
    // frames.cells is still what a reader sees.
    put(fs::path(folder.staging()) / "frames.cells", "new cells");
    put(fs::path(folder.staging()) / "frame_000001.png", "png");
    EXPECT_EQ(get(dir / "frames.cells"), "old cells");
    ASSERT_TRUE(folder.commit(error)) << error;
    EXPECT_EQ(get(dir / "frames.cells"), "new cells");
    EXPECT_EQ(get(dir / "notes.txt"), "mine");
    // Commit replaces the staged name, adds the new one, keeps notes.txt, which was never staged,
    // and leaves no staging entry in the listing.
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"frame_000001.png", "frames.cells", "notes.txt"}));
}

TEST_F(RecordingFolderTest, DiscardLeavesTheFolderAsFound) {
    const fs::path dir = base / "existing";
    put(dir / "frames.cells", "old cells");
    {
        RecordingFolder folder(dir.string());
        std::string error;
        ASSERT_TRUE(folder.open(error)) << error;
        put(fs::path(folder.staging()) / "frames.cells", "half");
        // The scope ends right after this, so the destructor also runs once discard is done.
        folder.discard();
    }
    EXPECT_EQ(listing(dir), std::vector<std::string>{"frames.cells"});
    EXPECT_EQ(get(dir / "frames.cells"), "old cells");

    // Folders the run made are taken away again; the ones that were there stay.
    RecordingFolder fresh((base / "made" / "by" / "run").string());
    std::string error;
    ASSERT_TRUE(fresh.open(error)) << error;
    EXPECT_TRUE(fs::is_directory(base / "made" / "by" / "run"));
    fresh.discard();
    // Discard removed all three created levels, "made", "by" and "run", not only the last.
    EXPECT_EQ(listing(base), (std::vector<std::string>{"a-file", "existing"}));
}

TEST_F(RecordingFolderTest, OneRunAtATimeAndLeftoversOfAKilledRunAreCleared) {
    const fs::path dir = base / "existing";
    // Held in an optional so that reset can destroy it partway through the test without commit or
    // discard.
    std::optional<RecordingFolder> first(std::in_place, dir.string());
    RecordingFolder second(dir.string());
    std::string error;
    ASSERT_TRUE(first->open(error)) << error;
    // The lock held by first makes this open fail.
    EXPECT_FALSE(second.open(error));
    EXPECT_NE(error.find("another recording"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(first->staging())) << "the running one's files stay";
    put(fs::path(first->staging()) / "frames.cells", "from a run that was killed");
    // Gone without commit or discard, as a killed process goes: only its lock is released.
    first.reset();

    RecordingFolder third(dir.string());
    ASSERT_TRUE(third.open(error)) << error;
    // The killed run's staged frames.cells is cleared when the next open starts.
    EXPECT_TRUE(fs::is_empty(third.staging()));
    ASSERT_TRUE(third.commit(error)) << error;
    // Committing the empty staging adds nothing, so the killed run's file never reaches the
    // folder.
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(RecordingFolderTest, StrayFrameFilesAreThoseTheRunDidNotWrite) {
    const fs::path dir = base / "existing";
    for (const char* name :
         {"frame_000009.png", "frame_000010.png", "frame_000019.png", "frame_000020.png", "frame_000015.xb",
          "frame_1234567.png", "frame_12.png", "frame_000011.gif", "frames.cells", "show.cast"})
        put(dir / name, "");
    const RecordingFolder folder(dir.string());
    // With 10 to 20 and png only, 000010 and 000019 belong to the run. 000020 shows that the upper
    // bound is outside it, 000009 lies below, the .xb is not one of this run's extensions and
    // 1234567 is out of range. frame_12.png, the .gif and the other names are not reported.
    EXPECT_EQ(
        folder.strayFrameFiles(10, 20, {"png"}),
        (std::vector<std::string>{"frame_000009.png", "frame_000015.xb", "frame_000020.png", "frame_1234567.png"}));
    // Adding xb makes frame_000015.xb the run's own.
    EXPECT_EQ(folder.strayFrameFiles(10, 20, {"png", "xb"}),
              (std::vector<std::string>{"frame_000009.png", "frame_000020.png", "frame_1234567.png"}));
    // A range up to 2000000 covers 1234567 as well, so nothing is stray.
    EXPECT_EQ(folder.strayFrameFiles(0, 2000000, {"png", "xb"}), std::vector<std::string>{});
}

}  // namespace
