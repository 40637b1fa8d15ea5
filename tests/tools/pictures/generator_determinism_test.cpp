// The generator draws the same bytes every time: two runs into fresh folders agree with each
// other and with the data folder the build filled. It also reports its usage errors.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/tools/pictures/ExpectedPictures.h"
#include "tests/tools/pictures/Picture.h"
#include "tests/tools/pictures/ToolRun.h"

// Two runs go into separate fresh folders, and each picture is size-checked before its bytes are
// compared with the other run and with the build's data folder.
TEST(GeneratorDeterminism, TwoRunsWriteTheSameBytes) {
    ScratchDir first;
    ScratchDir second;
    ASSERT_FALSE(first.path().empty());
    ASSERT_FALSE(second.path().empty());
    const ToolResult a = runTool({PICTURES_TOOL, first.path()});
    const ToolResult b = runTool({PICTURES_TOOL, second.path()});
    // The tool's printed output goes into the failure message.
    ASSERT_EQ(a.exitCode, 0) << a.output;
    ASSERT_EQ(b.exitCode, 0) << b.output;
    for (const ExpectedPicture& p : expectedPictures()) {
        const std::string bytesA = fileBytes(first.file(p.name));
        // ASSERT ends the test at the first wrong size, e.g. rotozoom.raw must be 256 * 256 =
        // 65536 bytes.
        ASSERT_EQ(bytesA.size(), static_cast<size_t>(p.width) * p.height) << p.name;
        EXPECT_EQ(bytesA, fileBytes(second.file(p.name))) << p.name;
        EXPECT_EQ(bytesA, fileBytes(dataFile(p.name))) << p.name << " differs from the build's data folder";
    }
}

TEST(GeneratorDeterminism, WritesNothingElse) {
    ScratchDir dir;
    ASSERT_EQ(runTool({PICTURES_TOOL, dir.path()}).exitCode, 0);
    size_t files = 0;
    // Counts every entry, folders included, so any extra file the tool leaves makes the total
    // differ from the 36 expected.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, expectedPictures().size());
}

// Neither a nor a/b exists yet, so the tool must create both levels.
TEST(GeneratorDeterminism, CreatesAMissingFolder) {
    ScratchDir dir;
    const std::string nested = dir.file("a/b");
    ASSERT_EQ(runTool({PICTURES_TOOL, nested}).exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(nested + "/zudade.raw"));
}

struct BadCall {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
};

void PrintTo(const BadCall& c, std::ostream* os) {
    *os << c.name;
}

class GeneratorBadCallTest : public testing::TestWithParam<BadCall> {};

TEST_P(GeneratorBadCallTest, FailsWithMessage) {
    ScratchDir dir;
    std::vector<std::string> argv = {PICTURES_TOOL};
    for (const std::string& a : GetParam().args) {
        // "@file" stands for a plain file in this test's scratch folder, whose path is only known
        // here.
        argv.push_back(a == "@file" ? dir.file("plain") : a);
    }
    writeBytes(dir.file("plain"), "not a folder");
    const ToolResult r = runTool(argv);
    EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.output;
    EXPECT_FALSE(r.output.empty());
}

// Usage errors (no folder, two folders, an option) must exit 2, and a folder path that is a file
// must exit 1. Each case is named by its name field.
INSTANTIATE_TEST_SUITE_P(Calls, GeneratorBadCallTest,
                         testing::Values(BadCall{"NoFolder", {}, 2}, BadCall{"TwoFolders", {"a", "b"}, 2},
                                         BadCall{"AnOption", {"--help"}, 2}, BadCall{"FolderIsAFile", {"@file"}, 1}),
                         [](const testing::TestParamInfo<BadCall>& param) { return std::string(param.param.name); });
