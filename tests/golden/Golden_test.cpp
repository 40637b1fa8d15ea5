// Pins what the show looks like: fixed scenarios recorded through the offline recorder, one
// hash of frames.cells per run of a scene, one of states.tsv and one of spectrum.f32, compared
// with tests/golden/show.golden. SALSPURA_GOLDEN_UPDATE=1 writes the fixture instead.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace {

// The path comes from the build's source-dir definition; update mode writes here as well.
const std::string kFixture = std::string(SALSPURA_SOURCE_DIR) + "/tests/golden/show.golden";
// 80x50 cells of two bytes each, 8000 bytes per recorded frame.
constexpr size_t kFrameBytes = 80 * 50 * 2;
// 512 four-byte floats, 2048 bytes per recorded spectrum.
constexpr size_t kSpectrumBytes = 512 * 4;

// name is both the record subdirectory and the prefix of each summary line; args follow the fixed
// options.
struct Scenario {
    const char* name;
    std::vector<std::string> args;
};

// The whole show and its end screen; a seed and tick origin whose ticks cross 2^31 during the
// show; keys in the flickering fire and in the snake game after the end screen.
const Scenario kScenarios[] = {
    {"plain", {"--frames", "0:9200"}},
    {"wrap", {"--frames", "0:9200", "--seed", "1234567890123", "--tick0", "2147423648"}},
    {"keys",
     {"--frames", "6000:9200", "--keys",
      "F9@127000-129000,F8@130000,F9@133000,F8@133000,F5@170000,F6@172000,LEFT@174000-174400,UP@176000,"
      "RIGHT@178000-178200,DOWN@180000,UP@181000-182000"}},
};

// 64-bit FNV-1a with its standard offset basis and prime. The hash parameter lets a run continue
// across calls. Bytes go through unsigned char so values of 0x80 and up are not sign-extended.
uint64_t fnv1a(const char* data, size_t size, uint64_t hash = 1469598103934665603ull) {
    for (size_t i = 0; i < size; ++i) {
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string hex(uint64_t v) {
    char text[17];
    // Always 16 lowercase hex digits, zero-padded, so the lines compare as plain text; 17 leaves
    // room for the terminator.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

std::string slurp(const std::string& path) {
    // Binary mode keeps the frame and spectrum bytes as they are on every platform.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// One line per run of consecutive frames in one scene state, then the whole-file hashes.
std::vector<std::string> summarise(const std::string& name, const std::string& dir) {
    const std::string cells = slurp(dir + "/frames.cells");
    const std::string states = slurp(dir + "/states.tsv");
    const std::string spectrum = slurp(dir + "/spectrum.f32");
    std::vector<std::string> lines;
    std::istringstream rows(states);
    std::string row;
    size_t index = 0;
    // runFirst stays -1 until the first state row, so flush writes nothing for an empty states
    // file.
    long runFirst = -1;
    int runState = -1;
    size_t runStart = 0;
    uint64_t runHash = 0;
    // Writes the run that ends before row index end, e.g. "plain scene 3 frames 120+45 <hash>" for
    // 45 frames starting at recorded frame 120.
    auto flush = [&](size_t end) {
        if (runFirst < 0) return;
        lines.push_back(name + " scene " + std::to_string(runState) + " frames " + std::to_string(runFirst) + "+" +
                        std::to_string(end - runStart) + " " + hex(runHash));
    };
    while (std::getline(rows, row)) {
        long frame = 0;
        long ms = 0;
        int state = 0;
        // States rows are frame, milliseconds and scene state separated by tabs; the first row
        // that doesn't parse as all three ends the scan.
        if (std::sscanf(row.c_str(), "%ld\t%ld\t%d", &frame, &ms, &state) != 3) break;
        if (state != runState) {
            flush(index);
            runFirst = frame;
            runState = state;
            runStart = index;
            // Each run's hash starts again from the offset basis, so a run's line doesn't depend
            // on earlier scenes.
            runHash = 1469598103934665603ull;
        }
        // A frame with no full 8000 bytes in the cells file still counts in the run length but
        // adds nothing to its hash.
        if ((index + 1) * kFrameBytes <= cells.size())
            runHash = fnv1a(cells.data() + index * kFrameBytes, kFrameBytes, runHash);
        ++index;
    }
    flush(index);
    // The whole-file hashes also catch bytes that no states row covers; the count truncates a
    // partial frame.
    lines.push_back(name + " frames " + std::to_string(cells.size() / kFrameBytes) + " " +
                    hex(fnv1a(cells.data(), cells.size())));
    lines.push_back(name + " states " + hex(fnv1a(states.data(), states.size())));
    lines.push_back(name + " spectrum " + std::to_string(spectrum.size() / kSpectrumBytes) + " " +
                    hex(fnv1a(spectrum.data(), spectrum.size())));
    return lines;
}

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // Empty and '#' lines are skipped, so the header written in update mode never counts as a
        // scene line.
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    }
    return lines;
}

TEST(GoldenShow, RecordingsMatchTheFixture) {
    const ScratchDir root("golden");
    ASSERT_FALSE(root.path().empty());
    std::vector<std::string> actual;
    for (const auto& scenario : kScenarios) {
        const std::string dir = root.file(scenario.name);
        // The app is run in recording mode with cell output, then the scenario's own options are
        // appended.
        std::vector<std::string> argv = {std::string(SALSPURA_BINARY_DIR) + "/app/salspura",
                                         "--record",
                                         dir,
                                         "--data",
                                         SALSPURA_DATA_DIR,
                                         "--format",
                                         "cells"};
        argv.insert(argv.end(), scenario.args.begin(), scenario.args.end());
        std::string output;
        // A non-zero result fails the test and shows the child's captured output.
        ASSERT_EQ(runToEnd(argv, {}, 200000, &output), 0) << scenario.name << ": " << output;
        for (auto& line : summarise(scenario.name, dir)) actual.push_back(std::move(line));
    }

    const char* update = std::getenv("SALSPURA_GOLDEN_UPDATE");
    // Any value other than exactly "1" leaves the fixture alone and compares against it.
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream out(kFixture);
        out << "# scenario, scene state, first frame + frame count, FNV-1a 64 of those frames' cells\n";
        for (const auto& line : actual) out << line << "\n";
        // Skipping after writing keeps an update run from comparing against the file it just
        // wrote.
        GTEST_SKIP() << "wrote " << kFixture;
    }
    const std::vector<std::string> expected = readLines(kFixture);
    // A missing or comment-only fixture fails here instead of passing with nothing to compare.
    ASSERT_FALSE(expected.empty()) << "no fixture at " << kFixture;
    // Line by line, so a failure names the scene that changed.
    for (size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const std::string want = i < expected.size() ? expected[i] : "(nothing)";
        const std::string got = i < actual.size() ? actual[i] : "(nothing)";
        EXPECT_EQ(got, want) << "line " << i + 1;
    }
}

}  // namespace
