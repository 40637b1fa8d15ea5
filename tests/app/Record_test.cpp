// The offline renderer run as a program: same options, same bytes; bad options, clear errors.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

const std::string kProgram = std::string(SALSPURA_BINARY_DIR) + "/app/salspura";
const std::string kData = SALSPURA_DATA_DIR;

// The program with args split at spaces (the tests' paths have none).
RunResult run(const std::string& args) {
    std::vector<std::string> argv = {kProgram};
    std::istringstream words(args);
    for (std::string w; words >> w;) argv.push_back(w);
    return runForErrors(argv, {}, 240000);
}

// Reads the whole file in binary mode so byte-for-byte comparisons are exact; a file that cannot
// be opened yields an empty string rather than an error.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Record : public ::testing::Test {
protected:
    // An ASSERT in SetUp stops the test body from running, so no test writes into a folder that
    // does not exist.
    void SetUp() override { ASSERT_FALSE(scratch_.path().empty()) << "no scratch folder"; }
    const ScratchDir scratch_{"record"};
    // Made by the program itself.
    const fs::path dir_ = scratch_.file("recording");
};

TEST_F(Record, HundredFramesTwiceIdentical) {
    // Both runs share the same options, so every output file must match byte for byte.
    const std::string common = " --frames 0:100 --data " + kData;
    ASSERT_EQ(run("--record " + (dir_ / "a").string() + common).status, 0);
    ASSERT_EQ(run("--record " + (dir_ / "b").string() + common).status, 0);
    // 100 frames give 8000 bytes of cells per frame, and 512 four-byte floats of spectrum per
    // frame (204800 bytes).
    EXPECT_EQ(fs::file_size(dir_ / "a" / "frames.cells"), 800000u);
    EXPECT_EQ(fs::file_size(dir_ / "a" / "spectrum.f32"), 100u * 512u * 4u);
    const std::string states = slurp(dir_ / "a" / "states.tsv");
    EXPECT_EQ(std::count(states.begin(), states.end(), '\n'), 100);
    // The first 13 characters are exactly the first two lines: frame, time in ms and state number.
    // Frame n sits at 20 n ms.
    EXPECT_EQ(states.substr(0, 13), "0\t0\t1\n1\t20\t1\n");
    for (const char* file : {"frames.cells", "states.tsv", "spectrum.f32"}) {
        EXPECT_EQ(slurp(dir_ / "a" / file), slurp(dir_ / "b" / file)) << file;
    }
}

TEST_F(Record, WrittenRangeAndEscapeFromTheKeyScript) {
    // Frames 50..59 are written; ESC at 1100 ms ends the run before frame 55 is drawn.
    ASSERT_EQ(run("--record " + dir_.string() + " --frames 50:60 --keys ESC@1100 --data " + kData).status, 0);
    // At 20 ms per frame, frames 50..54 fall at 1000..1080 ms; frame 55 would fall at 1100, where
    // the ESC arrives, so the file holds only five lines.
    const std::string states = slurp(dir_ / "states.tsv");
    EXPECT_EQ(states, "50\t1000\t1\n51\t1020\t1\n52\t1040\t1\n53\t1060\t1\n54\t1080\t1\n");
}

TEST_F(Record, SpectrumIsRecordedWhenTheBarsReadIt) {
    // Beat 430 lies in the spectrum scene: frame 6450 is at 129,000 ms.
    ASSERT_EQ(run("--record " + dir_.string() + " --frames 6450:6452 --data " + kData).status, 0);
    const std::string spectrum = slurp(dir_ / "spectrum.f32");
    // Two frames of 512 floats at four bytes each.
    ASSERT_EQ(spectrum.size(), 2u * 512u * 4u);
    EXPECT_NE(spectrum, std::string(spectrum.size(), '\0')) << "the bars read the music's spectrum";
    const std::string states = slurp(dir_ / "states.tsv");
    // The third column of states.tsv holds the scene state, so at least one frame was recorded in
    // state 500.
    EXPECT_NE(states.find("\t500\n"), std::string::npos) << states;
}

TEST_F(Record, FailuresAreReportedWithTheirStatus) {
    // The data folder exists but is empty, so the program starts and then fails on its first
    // missing input.
    const fs::path empty = dir_ / "empty-data";
    fs::create_directories(empty);
    const struct {
        std::string args;
        int status;
        const char* says;
    } cases[] = {
        {"--record " + (dir_ / "x").string() + " --data " + empty.string(), 1, "dividi.raw"},
        {"--record " + (dir_ / "x").string() + " --keys F7@10 --data " + kData, 2, "--keys"},
        {"--record " + (dir_ / "x").string() + " --frames 9:3", 2, "--frames"},
        {"--bogus", 2, "--help"},
        {"--record /proc/salspura-cannot-be-here --data " + kData, 1, "cannot create"},
    };
    // Status 1 marks a failure while running (missing data, an output folder that cannot be made);
    // status 2 marks a bad option. Each case must also name its cause on stderr.
    for (const auto& c : cases) {
        const RunResult r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n" << r.err;
    }
}

TEST_F(Record, ProgressOnATerminalAndOneLineOtherwise) {
    const std::string args = "--record " + dir_.string() + " --frames 0:300 --data " + kData;
    // Not a terminal: one line at the end says what was written.
    const RunResult plain = run(args);
    ASSERT_EQ(plain.status, 0) << plain.err;
    // Without a terminal, stderr holds exactly this one summary line and no progress output.
    EXPECT_EQ(plain.err, "salspura: wrote frames 0..299 (300 frames) to " + dir_.string() +
                             ": frames.cells, states.tsv, spectrum.f32\n");
    // A terminal (script gives the program one): a progress line with the rate and time left.
    std::string shown;
    // `script -qefc` runs the command on a pseudo-terminal and sends its typescript to /dev/null,
    // so only the captured output in `shown` is checked.
    const int status = runToEnd({"script", "-qefc", kProgram + " " + args, "/dev/null"}, {}, 240000, &shown);
    ASSERT_EQ(status, 0) << shown;
    // The leading carriage return means the progress line is rewritten in place; the last update
    // must reach 300 of 300.
    EXPECT_NE(shown.find("\rrecording: frame 300 of 300, "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" frames/s, 0:00 left"), std::string::npos) << shown;
}

TEST_F(Record, ExportArtWritesTheBuiltInText) {
    // No --data is given, so the art must come from inside the program.
    ASSERT_EQ(run("--export-art " + dir_.string()).status, 0);
    const std::string letters = slurp(dir_ / "letters.txt");
    EXPECT_EQ(std::count(letters.begin(), letters.end(), '\n'), 50);
    // The first newline falls at offset 80, so the first line of letters is 80 characters long.
    EXPECT_EQ(letters.find('\n'), 80u);
    const std::string logos = slurp(dir_ / "logos.txt");
    EXPECT_EQ(std::count(logos.begin(), logos.end(), '\n'), 500);
    const std::string greetings = slurp(dir_ / "greetings.txt");
    EXPECT_EQ(std::count(greetings.begin(), greetings.end(), '\n'), 17);
}

}  // namespace
