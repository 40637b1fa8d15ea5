// The offline recorder compiled to WebAssembly and run under node writes what the native
// recorder writes: frames.cells, states.tsv and spectrum.f32 byte for byte over the whole show,
// with and without a key script.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

const std::string kNative = std::string(SALSPURA_BINARY_DIR) + "/app/salspura";
const std::string kWasm = std::string(SALSPURA_WEB_DIR) + "/salspura-record.js";
const std::string kData = SALSPURA_DATA_DIR;

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a shell command with standard error kept in errText; returns the exit status.
int run(const std::string& command, std::string& errText) {
    const ScratchDir scratch("web-err");
    const std::string errFile = scratch.file("stderr");
    const int raw = std::system((command + " 2>" + errFile + " </dev/null >/dev/null").c_str());
    errText = slurp(errFile);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

struct Case {
    const char* name;
    const char* frames;
    const char* keys;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// A range through the opening scenes, the whole show, and the whole show with the fire's keys
// and the snake started, taken over and steered after beat 550.
const std::array<Case, 3> kCases{{
    {"OpeningScenes", "0:3000", ""},
    {"WholeShow", "", ""},
    {"KeyScript", "0:9600", "F9@21000-22000,F8@23000,F5@166000,F6@170000,UP@171000-171300,LEFT@172000-172300"},
}};

class WebRecord : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        const std::string unavailable = slurp(fs::path(SALSPURA_WEB_DIR) / "unavailable.txt");
        if (!unavailable.empty()) GTEST_SKIP() << "scripts/web.sh could not build here: " << unavailable;
        if (access(kWasm.c_str(), R_OK) != 0)
            GTEST_SKIP() << kWasm << " was not built: the WebAssembly tests need emscripten and node "
                         << "(scripts/setup.sh test installs them; scripts/web.sh builds it)";
        ASSERT_FALSE(scratch_.path().empty()) << "no scratch folder";
    }
    const ScratchDir scratch_{"web"};
    const fs::path dir_ = scratch_.path();
};

TEST_P(WebRecord, WritesTheNativeRecordersBytes) {
    const Case& c = GetParam();
    std::string options = " --data " + kData;
    if (*c.frames != '\0') options += std::string(" --frames ") + c.frames;
    if (*c.keys != '\0') options += std::string(" --keys ") + c.keys;
    std::string err;
    ASSERT_EQ(run(kNative + " --record " + (dir_ / "native").string() + options, err), 0) << err;
    ASSERT_EQ(run("node " + kWasm + " --record " + (dir_ / "wasm").string() + options, err), 0) << err;

    const std::string nativeCells = slurp(dir_ / "native" / "frames.cells");
    const std::string wasmCells = slurp(dir_ / "wasm" / "frames.cells");
    ASSERT_GT(nativeCells.size(), 0u);
    ASSERT_EQ(nativeCells.size(), wasmCells.size());
    const size_t frameBytes = 80 * 50 * 2;
    for (size_t at = 0; at < nativeCells.size(); at += frameBytes)
        ASSERT_EQ(0, std::memcmp(nativeCells.data() + at, wasmCells.data() + at, frameBytes))
            << "frame " << at / frameBytes << " differs";
    EXPECT_EQ(slurp(dir_ / "native" / "states.tsv"), slurp(dir_ / "wasm" / "states.tsv"));

    // Both decode the music with libmpg123's C decoder and take its spectrum with kissfft, this
    // build's copies of both with their sums in the order of Debian's -ffast-math builds, so the
    // spectrum is the same floats to the last bit.
    const std::string nativeSpectrum = slurp(dir_ / "native" / "spectrum.f32");
    const std::string wasmSpectrum = slurp(dir_ / "wasm" / "spectrum.f32");
    ASSERT_GT(nativeSpectrum.size(), 0u);
    ASSERT_EQ(nativeSpectrum.size(), wasmSpectrum.size());
    const size_t spectrumBytes = 512 * sizeof(float);
    for (size_t at = 0; at < nativeSpectrum.size(); at += spectrumBytes)
        ASSERT_EQ(0, std::memcmp(nativeSpectrum.data() + at, wasmSpectrum.data() + at,
                                 std::min(spectrumBytes, nativeSpectrum.size() - at)))
            << "the spectrum of frame " << at / spectrumBytes << " differs";
}

INSTANTIATE_TEST_SUITE_P(Show, WebRecord, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

// Bad input to the WebAssembly recorder gets the native program's clear words, not a crash.
TEST(WebRecordInput, RefusesWhatItCannotWrite) {
    if (access(kWasm.c_str(), R_OK) != 0) GTEST_SKIP() << kWasm << " was not built (needs emscripten and node)";
    // Where the refused runs would have recorded: it must still not exist after them.
    const ScratchDir scratch("web-bad");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path dir = scratch.file("recording");
    std::string err;
    EXPECT_EQ(run("node " + kWasm + " --record " + dir.string() + " --format png --frames 0:2 --data " + kData, err), 1);
    EXPECT_NE(err.find("png format is not part of the WebAssembly recorder"), std::string::npos) << err;
    EXPECT_EQ(run("node " + kWasm + " --record " + dir.string() + " --keys F5@x --data " + kData, err), 2);
    EXPECT_NE(err.find("F5@x"), std::string::npos) << err;
    EXPECT_EQ(run("node " + kWasm + " --data " + kData, err), 2);
    EXPECT_NE(err.find("only --record DIR runs here"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir));
}

}  // namespace
