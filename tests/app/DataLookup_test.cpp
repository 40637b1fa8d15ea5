// The program finds its data without --data: beside the build tree, through SALSPURA_DATA,
// and in share/salspura of an install prefix; when it cannot, it says where it looked.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/DataLookup.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kProgramPath = fs::path(SALSPURA_BINARY_DIR) / "app" / "salspura";
const fs::path kDataPath = SALSPURA_DATA_DIR;

// Runs argv in folder cwd with exactly the environment given (PATH and HOME are added).
RunResult run(const std::vector<std::string>& argv, const fs::path& cwd, std::map<std::string, std::string> env) {
    env.emplace("PATH", "/usr/bin:/bin");
    env.emplace("HOME", cwd.string());
    std::vector<std::string> envText;
    for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
    return runForErrors(argv, envText, 240000, cwd.string(), true);
}

class DataLookup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(scratch_.path().empty()) << "no scratch folder";
        work_ = dir_ / "work";
        fs::create_directories(work_);
    }

    // A two-frame recording into work/out; the program and its data folder come from the case.
    RunResult record(const fs::path& program, std::map<std::string, std::string> env,
                     std::vector<std::string> extra = {}) {
        std::vector<std::string> argv{program.string(), "--record", (work_ / "out").string(), "--frames", "0:2"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return run(argv, work_, std::move(env));
    }
    bool recorded() const { return fs::exists(work_ / "out" / "frames.cells"); }

    // A copy of the program where no data lies beside it.
    fs::path copiedProgram() {
        fs::create_directories(dir_ / "bin");
        fs::copy_file(kProgramPath, dir_ / "bin" / "salspura");
        return dir_ / "bin" / "salspura";
    }
    // A folder holding links to every file of the built data.
    fs::path linkedData(const std::string& name) {
        const fs::path folder = dir_ / name;
        fs::create_directories(folder);
        for (const std::string& file : showDataFiles()) fs::create_symlink(kDataPath / file, folder / file);
        return folder;
    }

    const ScratchDir scratch_{"lookup"};
    const fs::path dir_ = scratch_.path();
    fs::path work_;
};

TEST_F(DataLookup, FoundBesideTheBuildTreeFromAnotherFolder) {
    const RunResult r = record(kProgramPath, {{"XDG_DATA_DIRS", (dir_ / "nothing").string()}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(recorded());
}

TEST_F(DataLookup, SalspuraDataServesAProgramFarFromItsData) {
    const fs::path mine = linkedData("mine");
    const RunResult r = record(copiedProgram(), {{"SALSPURA_DATA", mine.string()}, {"XDG_DATA_DIRS", "/nothing"}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(recorded());
}

TEST_F(DataLookup, SalspuraDataComesBeforeTheBuildTree) {
    // A complete folder whose dancer is cut short: the show must read it, and fail on it.
    const fs::path mine = linkedData("mine");
    fs::remove(mine / "dance1.raw");
    std::ofstream(mine / "dance1.raw") << "short";
    const RunResult r = record(kProgramPath, {{"SALSPURA_DATA", mine.string()}});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find((mine / "dance1.raw").string()), std::string::npos) << r.err;
}

TEST_F(DataLookup, DataOptionOverridesEveryPlace) {
    const RunResult r =
        record(copiedProgram(), {{"SALSPURA_DATA", (dir_ / "nothing").string()}}, {"--data", kDataPath.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(recorded());
}

TEST_F(DataLookup, NotFoundNamesEveryPlaceLookedIn) {
    // A half-filled folder is passed over and said to be incomplete.
    fs::create_directories(dir_ / "share" / "salspura");
    std::ofstream(dir_ / "share" / "salspura" / "dodozidi5.mp3") << "x";
    const std::string xdg = (dir_ / "x1").string() + ":" + (dir_ / "x2").string();
    const RunResult r = record(copiedProgram(), {{"SALSPURA_DATA", (dir_ / "gone").string()}, {"XDG_DATA_DIRS", xdg}});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(recorded());
    const std::string places[] = {
        (dir_ / "gone").string() + " (SALSPURA_DATA): no such folder",
        (dir_ / "data").string() + " (beside the program's folder): no such folder",
        (dir_ / "share" / "salspura").string() + " (installed beside the program): lacks S.raw, A.raw, L.raw and 33 more",
        (dir_ / "x1" / "salspura").string() + " (XDG_DATA_DIRS): no such folder",
        (dir_ / "x2" / "salspura").string() + " (XDG_DATA_DIRS): no such folder",
        "data (under the working directory): no such folder",
    };
    size_t last = 0;
    for (const std::string& place : places) {
        const size_t at = r.err.find(place);
        ASSERT_NE(at, std::string::npos) << place << "\nin\n" << r.err;
        EXPECT_GE(at, last) << "out of order: " << place;
        last = at;
    }
}

TEST_F(DataLookup, InstalledProgramFindsShareSalspura) {
    const fs::path prefix = dir_ / "prefix";
    std::string log;
    const std::vector<std::string> install = {CMAKE_COMMAND, "--install", SALSPURA_BINARY_DIR, "--prefix",
                                              prefix.string()};
    ASSERT_EQ(runToEnd(install, {}, 240000, &log), 0) << log;
    // The data folder holds the show's files and nothing else.
    std::set<std::string> installed;
    for (const auto& entry : fs::directory_iterator(prefix / "share" / "salspura")) {
        installed.insert(entry.path().filename().string());
    }
    const std::vector<std::string> needed = showDataFiles();
    EXPECT_EQ(installed, std::set<std::string>(needed.begin(), needed.end()));
    for (const char* file :
         {"bin/rawconv", "share/man/man6/salspura.6.gz", "share/man/man1/rawconv.1.gz",
          "share/applications/salspura.desktop", "share/bash-completion/completions/salspura",
          "share/icons/hicolor/16x16/apps/salspura.png", "share/icons/hicolor/256x256/apps/salspura.png"}) {
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    }
    EXPECT_FALSE(fs::is_empty(prefix / "share" / "metainfo"));

    const RunResult r = record(prefix / "bin" / "salspura", {{"XDG_DATA_DIRS", (dir_ / "nothing").string()}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(recorded());
}

}  // namespace
