// The rawconv program end to end: every generated picture goes to PNG and back unchanged,
// PNGs come out at the asked scale, and bad input or a bad command line ends with a message
// and exit status 1 (files) or 2 (usage).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "tests/tools/pictures/ExpectedPictures.h"
#include "tests/tools/pictures/Picture.h"
#include "tests/tools/pictures/ToolRun.h"
#include "tools/rawconv/PngFile.h"

// Parameterized over expectedPictures(), each entry giving a file name and its width and height.
class RoundTripTest : public testing::TestWithParam<ExpectedPicture> {};

TEST_P(RoundTripTest, PictureSurvivesPngAndBack) {
    const ExpectedPicture& p = GetParam();
    ScratchDir dir;
    const std::string w = std::to_string(p.width);
    const std::string h = std::to_string(p.height);
    // Converts the generated file to PNG at its own size, then back to raw under the same file
    // name, so the tool's name-based size check sees the real name. The bytes must equal the
    // original exactly.
    const ToolResult toPng = runTool({RAWCONV_TOOL, "to-png", dataFile(p.name), w, h, dir.file("p.png")});
    ASSERT_EQ(toPng.exitCode, 0) << toPng.output;
    const ToolResult plain = runTool({RAWCONV_TOOL, "to-raw", dir.file("p.png"), dir.file(p.name)});
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    EXPECT_EQ(fileBytes(dir.file(p.name)), fileBytes(dataFile(p.name)));
    // A picture made only of exact palette colours must come back unchanged with --dither too.
    const ToolResult dithered = runTool({RAWCONV_TOOL, "to-raw", dir.file("p.png"), dir.file("d.raw"), "--dither"});
    ASSERT_EQ(dithered.exitCode, 0) << dithered.output;
    EXPECT_EQ(fileBytes(dir.file("d.raw")), fileBytes(dataFile(p.name)));
}

INSTANTIATE_TEST_SUITE_P(AllPictures, RoundTripTest, testing::ValuesIn(expectedPictures()),
                         [](const testing::TestParamInfo<ExpectedPicture>& param) {
                             // Same naming as in the picture role tests: "f" plus the name without
                             // its four-character extension.
                             return "f" + param.param.name.substr(0, param.param.name.size() - 4);
                         });

TEST(RawconvTool, ScaledPngHasScaledSize) {
    ScratchDir dir;
    // 80 by 50 at scale 4 gives 320 by 200. The second call checks that the one-word form
    // "--scale=2" is accepted too.
    const ToolResult r =
        runTool({RAWCONV_TOOL, "to-png", dataFile("zudade.raw"), "80", "50", dir.file("z.png"), "--scale", "4"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    RgbaImage image;
    std::string error;
    ASSERT_TRUE(readPng(dir.file("z.png"), image, error)) << error;
    EXPECT_EQ(image.width, 320);
    EXPECT_EQ(image.height, 200);
    EXPECT_EQ(
        runTool({RAWCONV_TOOL, "to-png", dataFile("zudade.raw"), "80", "50", dir.file("y.png"), "--scale=2"}).exitCode,
        0);
}

TEST(RawconvTool, HelpIsNotAnError) {
    // Help exits with status 0, and its output mentions the to-raw command.
    const ToolResult r = runTool({RAWCONV_TOOL, "--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("to-raw"), std::string::npos);
}

TEST(RawconvTool, BytesAboveFifteenWarnButConvert) {
    ScratchDir dir;
    // A 2 by 1 raw whose first byte is 0x11 (17). to-png still exits 0 but warns with "above 15".
    writeBytes(dir.file("odd.raw"), std::string("\x11\x01", 2));
    const ToolResult r = runTool({RAWCONV_TOOL, "to-png", dir.file("odd.raw"), "2", "1", dir.file("odd.png")});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("above 15"), std::string::npos);
    // Read back, 17 becomes 1, which is 17 mod 16, and the second byte, 1, stays 1.
    const ToolResult back = runTool({RAWCONV_TOOL, "to-raw", dir.file("odd.png"), dir.file("back.raw")});
    ASSERT_EQ(back.exitCode, 0) << back.output;
    // Both bytes show as file colour 1 (red), as the show would draw them.
    EXPECT_EQ(fileBytes(dir.file("back.raw")), std::string("\x01\x01", 2));
}

TEST(RawconvTool, KnownPictureNameAsksForItsSize) {
    ScratchDir dir;
    ASSERT_EQ(runTool({RAWCONV_TOOL, "to-png", dataFile("S.raw"), "8", "6", dir.file("s.png")}).exitCode, 0);
    // The output's file name is checked: dance1.raw is known as 80 by 50, so an 8 by 6 PNG is
    // refused with status 1 and a message naming both sizes. --any-size lifts the check, an
    // unknown name such as mine.raw accepts any size, and A.raw, a known 8 by 6 name, matches.
    const ToolResult wrong = runTool({RAWCONV_TOOL, "to-raw", dir.file("s.png"), dir.file("dance1.raw")});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_NE(wrong.output.find("80 x 50"), std::string::npos) << wrong.output;
    EXPECT_NE(wrong.output.find("8 x 6"), std::string::npos) << wrong.output;
    EXPECT_EQ(runTool({RAWCONV_TOOL, "to-raw", dir.file("s.png"), dir.file("dance1.raw"), "--any-size"}).exitCode, 0);
    EXPECT_EQ(runTool({RAWCONV_TOOL, "to-raw", dir.file("s.png"), dir.file("mine.raw")}).exitCode, 0);
    EXPECT_EQ(runTool({RAWCONV_TOOL, "to-raw", dir.file("s.png"), dir.file("A.raw")}).exitCode, 0);
}

TEST(RawconvTool, FailedWriteLeavesNoFileBehind) {
    ScratchDir dir;
    // 4000 bytes of colour 7, exactly the 80 by 50 that the call below asks for.
    writeBytes(dir.file("good.raw"), std::string(4000, '\x07'));
    // A folder where the output should go: the write succeeds, the rename into place fails.
    std::filesystem::create_directories(dir.file("taken.png"));
    // Exit 1 with the output named in the message, and no temporary name ending in ".partial"
    // shown.
    const ToolResult r = runTool({RAWCONV_TOOL, "to-png", dir.file("good.raw"), "80", "50", dir.file("taken.png")});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("taken.png"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(".partial"), std::string::npos) << r.output;
    std::vector<std::string> left;
    // directory_iterator's order is unspecified, so the names are sorted before comparing. Only
    // the input and the folder may remain, and the folder must still be empty.
    for (const auto& entry : std::filesystem::directory_iterator(dir.file(""))) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"good.raw", "taken.png"}));
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("taken.png")));
}

// One command line that must fail: the exit status it must end with and a piece of text its output
// must contain.
struct BadCall {
    const char* name;
    std::vector<std::string> args;  // "@x" names a file x in the scratch folder
    int exitCode;
    const char* mentions;  // part of the expected message
};

void PrintTo(const BadCall& c, std::ostream* os) {
    *os << c.name;
}

class RawconvBadCallTest : public testing::TestWithParam<BadCall> {};

TEST_P(RawconvBadCallTest, FailsWithStatusAndMessage) {
    ScratchDir dir;
    // Every case gets the same fixtures in a fresh scratch folder, including raws of 3999, 4000
    // and 4001 bytes around the 4000 that 80 by 50 needs.
    writeBytes(dir.file("short.raw"), std::string(3999, '\x07'));
    writeBytes(dir.file("long.raw"), std::string(4001, '\x07'));
    writeBytes(dir.file("good.raw"), std::string(4000, '\x07'));
    writeBytes(dir.file("text.png"), "this is not a picture");
    // A gigabyte that takes no disk space: refused on its size, never read.
    writeBytes(dir.file("huge.raw"), "");
    // 1LL << 30 is 1073741824, the byte count HugeRaw expects to see in the message.
    ASSERT_EQ(truncate(dir.file("huge.raw").c_str(), 1LL << 30), 0);
    // A FIFO with no writer; FifoRaw expects "not a regular file" from it.
    ASSERT_EQ(mkfifo(dir.file("fifo.raw").c_str(), 0600), 0);
    // good.png is made by the tool itself, and cut.png keeps only the first half of its bytes.
    ASSERT_EQ(runTool({RAWCONV_TOOL, "to-png", dir.file("good.raw"), "80", "50", dir.file("good.png")}).exitCode, 0);
    const std::string png = fileBytes(dir.file("good.png"));
    writeBytes(dir.file("cut.png"), png.substr(0, png.size() / 2));
    std::vector<std::string> argv = {RAWCONV_TOOL};
    for (const std::string& a : GetParam().args) {
        // rfind("@", 0) == 0 is a prefix test: "@short.raw" becomes the scratch path of short.raw,
        // and any other word passes through unchanged.
        argv.push_back(a.rfind("@", 0) == 0 ? dir.file(a.substr(1)) : a);
    }
    const ToolResult r = runTool(argv);
    EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.output;
    EXPECT_NE(r.output.find(GetParam().mentions), std::string::npos) << r.output;
}

// Status 1 for files that cannot be read or written, status 2 for command lines that make no
// sense. RawOfOtherSize asks for 8 by 6, which needs 48 bytes, but good.raw has 4000. Among the
// scale cases, 0 and 65 are refused.
INSTANTIATE_TEST_SUITE_P(
    Calls, RawconvBadCallTest,
    testing::Values(
        // Files that cannot be used.
        BadCall{"MissingRaw", {"to-png", "@none.raw", "80", "50", "@o.png"}, 1, "none.raw"},
        BadCall{"ShortRaw", {"to-png", "@short.raw", "80", "50", "@o.png"}, 1, "3999"},
        BadCall{"LongRaw", {"to-png", "@long.raw", "80", "50", "@o.png"}, 1, "4001"},
        BadCall{"RawOfOtherSize", {"to-png", "@good.raw", "8", "6", "@o.png"}, 1, "needs 48"},
        BadCall{"HugeRaw", {"to-png", "@huge.raw", "80", "50", "@o.png"}, 1, "1073741824 bytes"},
        BadCall{"FifoRaw", {"to-png", "@fifo.raw", "80", "50", "@o.png"}, 1, "not a regular file"},
        BadCall{"MissingPng", {"to-raw", "@none.png", "@o.raw"}, 1, "none.png"},
        BadCall{"NotAPng", {"to-raw", "@text.png", "@o.raw"}, 1, "text.png"},
        BadCall{"TruncatedPng", {"to-raw", "@cut.png", "@o.raw"}, 1, "cut.png"},
        BadCall{"UnwritableRaw", {"to-raw", "@good.png", "@no/dir/o.raw"}, 1, "o.raw"},
        BadCall{"UnwritablePng", {"to-png", "@good.raw", "80", "50", "@no/dir/o.png"}, 1, "o.png"},
        // Command lines that make no sense.
        BadCall{"NoCommand", {}, 2, "usage"}, BadCall{"UnknownCommand", {"to-gif", "@good.raw"}, 2, "to-gif"},
        BadCall{"ToRawOneFile", {"to-raw", "@good.png"}, 2, "usage"},
        BadCall{"ToRawThreeFiles", {"to-raw", "@good.png", "@a.raw", "@b.raw"}, 2, "usage"},
        BadCall{"ToPngNoSize", {"to-png", "@good.raw", "@o.png"}, 2, "usage"},
        BadCall{"WidthNotANumber", {"to-png", "@good.raw", "eighty", "50", "@o.png"}, 2, "WIDTH"},
        BadCall{"WidthZero", {"to-png", "@good.raw", "0", "50", "@o.png"}, 2, "WIDTH"},
        BadCall{"HeightWithJunk", {"to-png", "@good.raw", "80", "50x", "@o.png"}, 2, "HEIGHT"},
        BadCall{"NegativeHeight", {"to-png", "@good.raw", "80", "-50", "@o.png"}, 2, "-50"},
        BadCall{"ScaleZero", {"to-png", "@good.raw", "80", "50", "@o.png", "--scale", "0"}, 2, "--scale"},
        BadCall{"ScaleTooBig", {"to-png", "@good.raw", "80", "50", "@o.png", "--scale=65"}, 2, "--scale"},
        BadCall{"ScaleMissing", {"to-png", "@good.raw", "80", "50", "@o.png", "--scale"}, 2, "--scale"},
        BadCall{"DitherOnToPng", {"to-png", "@good.raw", "80", "50", "@o.png", "--dither"}, 2, "--dither"},
        BadCall{"ScaleOnToRaw", {"to-raw", "@good.png", "@o.raw", "--scale", "2"}, 2, "--scale"}),
    [](const testing::TestParamInfo<BadCall>& param) { return std::string(param.param.name); });

// What stands at the output's name is respected: a link is written through to its file, a
// device or FIFO is refused and left as it was, a replaced file keeps its mode and its other
// hard links; a FIFO input is refused rather than waited on; help or version that cannot
// reach standard output is an error.
struct OutputCase {
    // One run of the tool. prepare builds whatever stands at the input or output name, the args
    // and expected results work as in BadCall, and check inspects the folder afterwards.
    const char* name;
    std::function<void(const ScratchDir&)> prepare;
    std::vector<std::string> args;  // "@x" names a file x in the scratch folder
    int exitCode;
    const char* mentions;
    std::function<void(const ScratchDir&)> check;
};

TEST(RawconvTool, OutputsAndInputsThatAreNotPlainFiles) {
    const OutputCase cases[] = {
        {"link to a file",
         [](const ScratchDir& d) { std::filesystem::create_symlink(d.file("real.raw"), d.file("link.raw")); },
         {"to-raw", "@good.png", "@link.raw"},
         0,
         "wrote",
         [](const ScratchDir& d) {
             // The link itself survives, and its target real.raw, which did not exist before, now
             // holds the 4000 converted bytes.
             EXPECT_TRUE(std::filesystem::is_symlink(d.file("link.raw")));
             EXPECT_EQ(fileBytes(d.file("real.raw")).size(), 4000u);
         }},
        {"link to a device",
         [](const ScratchDir& d) { std::filesystem::create_symlink("/dev/null", d.file("null.raw")); },
         {"to-raw", "@good.png", "@null.raw"},
         1,
         "a character device",
         [](const ScratchDir& d) {
             // The link is still there and still leads to the character device, which is left as
             // it was.
             EXPECT_TRUE(std::filesystem::is_symlink(d.file("null.raw")));
             EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
         }},
        {"FIFO output",
         [](const ScratchDir& d) { ASSERT_EQ(mkfifo(d.file("out.raw").c_str(), 0600), 0); },
         {"to-raw", "@good.png", "@out.raw"},
         1,
         "a FIFO",
         [](const ScratchDir& d) { EXPECT_TRUE(std::filesystem::is_fifo(d.file("out.raw"))); }},
        {"FIFO PNG output",
         [](const ScratchDir& d) { ASSERT_EQ(mkfifo(d.file("out.png").c_str(), 0600), 0); },
         {"to-png", "@good.raw", "80", "50", "@out.png"},
         1,
         "a FIFO",
         [](const ScratchDir& d) { EXPECT_TRUE(std::filesystem::is_fifo(d.file("out.png"))); }},
        {"private file keeps its mode",
         [](const ScratchDir& d) {
             writeBytes(d.file("mine.raw"), "old");
             // An existing file with mode 0600 holding three bytes.
             ASSERT_EQ(chmod(d.file("mine.raw").c_str(), 0600), 0);
         },
         {"to-raw", "@good.png", "@mine.raw"},
         0,
         "wrote",
         [](const ScratchDir& d) {
             struct stat info {};
             ASSERT_EQ(stat(d.file("mine.raw").c_str(), &info), 0);
             // The mode bits stay 0600 while the content is replaced by the 4000 converted bytes.
             EXPECT_EQ(info.st_mode & 0777, 0600u);
             EXPECT_EQ(info.st_size, 4000);
         }},
        {"hard link stays shared",
         [](const ScratchDir& d) {
             writeBytes(d.file("a.raw"), "old");
             // a.raw and b.raw are one file under two names. Afterwards b.raw must show the same
             // 4000 bytes and the link count must still be 2, so a.raw was not swapped for a new
             // file.
             ASSERT_EQ(link(d.file("a.raw").c_str(), d.file("b.raw").c_str()), 0);
         },
         {"to-raw", "@good.png", "@a.raw"},
         0,
         "wrote",
         [](const ScratchDir& d) {
             EXPECT_EQ(fileBytes(d.file("b.raw")), fileBytes(d.file("a.raw")));
             EXPECT_EQ(fileBytes(d.file("b.raw")).size(), 4000u);
             EXPECT_EQ(std::filesystem::hard_link_count(d.file("a.raw")), 2u);
         }},
        {"FIFO input",
         [](const ScratchDir& d) { ASSERT_EQ(mkfifo(d.file("in.png").c_str(), 0600), 0); },
         {"to-raw", "@in.png", "@o.raw"},
         1,
         "a FIFO",
         [](const ScratchDir& d) { EXPECT_FALSE(std::filesystem::exists(d.file("o.raw"))); }},
    };
    // Each case starts in a fresh scratch folder with good.raw and a good.png made by the tool. A
    // failed ASSERT in prepare or check ends only that lambda, and SCOPED_TRACE adds the case name
    // to every failure.
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        writeBytes(dir.file("good.raw"), std::string(4000, '\x07'));
        ASSERT_EQ(runTool({RAWCONV_TOOL, "to-png", dir.file("good.raw"), "80", "50", dir.file("good.png")}).exitCode,
                  0);
        c.prepare(dir);
        std::vector<std::string> argv = {RAWCONV_TOOL};
        for (const std::string& a : c.args) argv.push_back(a.rfind("@", 0) == 0 ? dir.file(a.substr(1)) : a);
        const ToolResult r = runTool(argv);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_NE(r.output.find(c.mentions), std::string::npos) << r.output;
        // No case may leave a ".partial" name in the tool's output.
        EXPECT_EQ(r.output.find(".partial"), std::string::npos) << r.output;
        c.check(dir);
    }
    // Answers on a standard output that takes nothing.
    for (const char* word : {"--help", "--version"}) {
        SCOPED_TRACE(word);
        ScratchDir dir;
        ChildProcess run;
        // Every write to /dev/full fails for lack of space, so the help or version text cannot be
        // written. The test expects status 1 and the message in the err file.
        ASSERT_TRUE(run.start({RAWCONV_TOOL, word}, {}, "/dev/full", dir.file("err")));
        ASSERT_TRUE(run.waitEnd(30000));
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(fileBytes(dir.file("err")).find("cannot write to standard output"), std::string::npos);
    }
    const ToolResult version = runTool({RAWCONV_TOOL, "--version"});
    EXPECT_EQ(version.exitCode, 0);
    // With a working output, --version exits 0 and its text starts with "rawconv ".
    EXPECT_EQ(version.output.rfind("rawconv ", 0), 0u) << version.output;
}
