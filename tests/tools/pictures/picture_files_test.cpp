// The generated data folder holds every picture the show loads, each exactly the size the
// show reads it at, in the 16-colour format and with more than one colour.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/tools/pictures/ExpectedPictures.h"
#include "tests/tools/pictures/Picture.h"
#include "tests/tools/pictures/ToolRun.h"

class PictureFileTest : public testing::TestWithParam<ExpectedPicture> {};

TEST_P(PictureFileTest, IsPresentWithExactSize) {
    const ExpectedPicture& expected = GetParam();
    const std::string path = dataFile(expected.name);
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    // One byte per pixel: brakmo.raw must be 300 * 80 = 24000 bytes.
    EXPECT_EQ(std::filesystem::file_size(path), static_cast<uintmax_t>(expected.width) * expected.height);
}

TEST_P(PictureFileTest, EveryByteIsAColourIndex) {
    const ExpectedPicture& expected = GetParam();
    const std::string bytes = fileBytes(dataFile(expected.name));
    // An empty file would pass the byte loop with nothing checked.
    ASSERT_FALSE(bytes.empty());
    for (size_t i = 0; i < bytes.size(); ++i) {
        // ASSERT stops at the first byte above 15, so a bad file reports one position rather than
        // thousands.
        ASSERT_LE(static_cast<uint8_t>(bytes[i]), 15) << expected.name << " byte " << i;
    }
}

TEST_P(PictureFileTest, UsesMoreThanOneColour) {
    const ExpectedPicture& expected = GetParam();
    // readPicture maps each byte through fileToScreen, and more than one distinct value rules out
    // a single-colour fill.
    const Picture picture = readPicture(dataFile(expected.name), expected.width, expected.height);
    EXPECT_GT(picture.colours().size(), 1u) << expected.name;
}

INSTANTIATE_TEST_SUITE_P(AllPictures, PictureFileTest, testing::ValuesIn(expectedPictures()),
                         [](const testing::TestParamInfo<ExpectedPicture>& param) {
                             // Drops the last four characters, ".raw", since gtest names allow no
                             // dot: "dance1.raw" becomes "fdance1".
                             std::string name = param.param.name.substr(0, param.param.name.size() - 4);
                             return "f" + name;
                         });

TEST(PictureFiles, ThirtyThreeScenePicturesPlusPanelAndTextures) {
    // Pins the list at 36, so an entry added or dropped there fails here.
    EXPECT_EQ(expectedPictures().size(), 33u + 1u + 2u);
}
