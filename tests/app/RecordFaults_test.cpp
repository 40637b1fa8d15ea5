// The recorder run as a program against the faults a user meets: a run that cannot be made
// leaves the folder exactly as it was, a run stopped by a signal leaves every output cut
// after the same whole frame and says so with the signal's exit status, and a range longer
// than an hour of show is refused up front.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

const std::string kProgram = std::string(SALSPURA_BINARY_DIR) + "/app/salspura";
const std::string kData = SALSPURA_DATA_DIR;
constexpr int kCellBytes = 8000;
constexpr int kSpectrumBytes = 2048;

using Snapshot = std::map<std::string, std::string>;

Snapshot snapshot(const fs::path& dir) {
    Snapshot files;
    if (!fs::is_directory(dir)) {
        if (fs::exists(dir)) files[""] = readWholeFile(dir);
        return files;
    }
    for (const auto& entry : fs::directory_iterator(dir)) files[entry.path().filename()] = readWholeFile(entry.path());
    return files;
}

std::string names(const Snapshot& files) {
    std::string list;
    for (const auto& [name, bytes] : files) list += name + " (" + std::to_string(bytes.size()) + ") ";
    return list;
}

// A data folder of links to the real one, with one file left out or replaced.
fs::path dataWith(const fs::path& where, const std::string& file, const std::string* replacement) {
    fs::create_directories(where);
    for (const auto& entry : fs::directory_iterator(kData)) {
        const std::string name = entry.path().filename();
        if (name == file) continue;
        fs::create_symlink(entry.path(), where / name);
    }
    if (replacement != nullptr) {
        std::FILE* f = std::fopen((where / file).c_str(), "wb");
        std::fwrite(replacement->data(), 1, replacement->size(), f);
        std::fclose(f);
    }
    return where;
}

enum class Expect { Unchanged, CutAtAFrame };

struct Fault {
    const char* name;
    // Sets the stage; returns the arguments after "--record DIR".
    std::function<std::vector<std::string>(const fs::path& base, const fs::path& dir)> prepare;
    std::vector<std::string> env;
    int signal;  // sent once the run has written some frames; 0 for none
    int status;
    const char* says;
    Expect expect;
    bool asNobody = false;
};

class RecordFaults : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = fs::temp_directory_path() / ("salspura-record-faults-" + std::to_string(getpid()));
        fs::remove_all(base_);
        fs::create_directories(base_);
        fs::permissions(base_, fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
    }
    void TearDown() override {
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(base_, ec))
            if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(base_);
    }

    // The earlier recording a fault must not harm: frames 0..29 in every format that needs
    // no outside program.
    void recordEarlier(const fs::path& dir) {
        std::string output;
        ASSERT_EQ(
            runToEnd({kProgram, "--record", dir, "--frames", "0:30", "--format", "cells,xb,cast", "--data", kData}, {},
                     120000, &output),
            0)
            << output;
    }

    fs::path base_;
};

TEST_F(RecordFaults, NothingIsLostAndStopsAreClean) {
    const std::string notMusic(100000, 'x');
    const std::string shortPicture(100, '\1');
    const bool root = geteuid() == 0;
    const std::vector<Fault> faults = {
        {"missing picture",
         [](const fs::path& base, const fs::path&) {
             return std::vector<std::string>{"--data", dataWith(base / "no-dividi", "dividi.raw", nullptr)};
         },
         {},
         0,
         1,
         "dividi.raw",
         Expect::Unchanged},
        {"short picture",
         [&](const fs::path& base, const fs::path&) {
             return std::vector<std::string>{"--data", dataWith(base / "short-horn", "horn2.raw", &shortPicture)};
         },
         {},
         0,
         1,
         "horn2.raw",
         Expect::Unchanged},
        {"music that does not open",
         [&](const fs::path& base, const fs::path&) {
             return std::vector<std::string>{"--data", dataWith(base / "bad-music", "dodozidi5.mp3", &notMusic)};
         },
         {},
         0,
         1,
         "Music file",
         Expect::Unchanged},
        {"mp4 without ffmpeg on PATH",
         [](const fs::path&, const fs::path&) {
             return std::vector<std::string>{"--format", "cells,cast,mp4", "--frames", "0:200", "--data", kData};
         },
         {"PATH=/nonexistent"},
         0,
         1,
         "ffmpeg",
         Expect::Unchanged},
        {"a file where the folder should be",
         [](const fs::path&, const fs::path& dir) {
             fs::remove_all(dir);
             std::FILE* f = std::fopen(dir.c_str(), "wb");
             std::fputs("keep me\n", f);
             std::fclose(f);
             return std::vector<std::string>{"--frames", "0:200", "--data", kData};
         },
         {},
         0,
         1,
         "cannot create",
         Expect::Unchanged},
        {"a folder we may not write into",
         [](const fs::path&, const fs::path& dir) {
             fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
             return std::vector<std::string>{"--frames", "0:200", "--format", "cells,xb", "--data", kData};
         },
         {},
         0,
         1,
         "cannot write",
         Expect::Unchanged,
         root},
        {"range over an hour of show",
         [](const fs::path&, const fs::path&) {
             return std::vector<std::string>{"--frames", "0:999999999", "--data", kData};
         },
         {},
         0,
         2,
         "180000",
         Expect::Unchanged},
        {"SIGINT",
         [](const fs::path&, const fs::path&) {
             return std::vector<std::string>{"--frames", "10:180000", "--format", "cells,xb,cast", "--data", kData};
         },
         {},
         SIGINT,
         130,
         "stopped at frame",
         Expect::CutAtAFrame},
        {"SIGTERM",
         [](const fs::path&, const fs::path&) {
             return std::vector<std::string>{"--frames", "10:180000", "--format", "cells,xb,cast", "--data", kData};
         },
         {},
         SIGTERM,
         143,
         "stopped at frame",
         Expect::CutAtAFrame},
        {"SIGHUP",
         [](const fs::path&, const fs::path&) {
             return std::vector<std::string>{"--frames", "10:180000", "--format", "cells,xb,cast", "--data", kData};
         },
         {},
         SIGHUP,
         129,
         "stopped at frame",
         Expect::CutAtAFrame},
    };

    int row = 0;
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        const fs::path dir = base_ / ("out" + std::to_string(row++));
        recordEarlier(dir);
        const Snapshot earlier = snapshot(dir);
        std::vector<std::string> argv = {kProgram, "--record", dir};
        for (const std::string& a : fault.prepare(base_, dir)) argv.push_back(a);
        if (fault.asNobody) {
            // Root may write anywhere: the folder's permissions bind only another user.
            argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
            if (runToEnd({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", kProgram, "--version"}, {},
                         30000) != 0) {
                std::printf("[ NOTE ] %s: the program cannot be run as another user here\n", fault.name);
                continue;
            }
        }
        const Snapshot before = snapshot(dir);

        ChildProcess run;
        const std::string err = (base_ / "err").string();
        ASSERT_TRUE(run.start(argv, fault.env, "/dev/null", err));
        if (fault.signal != 0) {
            const fs::path staged = dir / ".recording.partial" / "frames.cells";
            for (int i = 0; i < 2000 && run.running(); ++i) {
                std::error_code ec;
                if (fs::file_size(staged, ec) >= 100u * kCellBytes && !ec) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            ASSERT_TRUE(run.running()) << readWholeFile(err);
            run.signal(fault.signal);
        }
        ASSERT_TRUE(run.waitEnd(180000)) << "the run did not end";
        const std::string said = readWholeFile(err);
        EXPECT_EQ(run.exitStatus, fault.status) << said;
        EXPECT_NE(said.find(fault.says), std::string::npos) << said;
        EXPECT_FALSE(fs::exists(dir / ".recording.partial")) << said;
        const Snapshot after = snapshot(dir);

        if (fault.expect == Expect::Unchanged) {
            EXPECT_EQ(after, before) << "before: " << names(before) << "\nafter: " << names(after);
            continue;
        }
        std::smatch m;
        ASSERT_TRUE(
            std::regex_search(said, m, std::regex("stopped at frame (\\d+): (\\S+) holds frames 10\\.\\.(\\d+)")))
            << said;
        const int stop = std::stoi(m[1]);
        EXPECT_EQ(m[2], dir.string());
        EXPECT_EQ(std::stoi(m[3]), stop - 1);
        ASSERT_GT(stop, 100);
        const size_t frames = static_cast<size_t>(stop - 10);
        // Every output ends after frame stop-1.
        const std::string& cells = after.at("frames.cells");
        EXPECT_EQ(cells.size(), frames * kCellBytes);
        EXPECT_EQ(after.at("spectrum.f32").size(), frames * kSpectrumBytes);
        const std::string& states = after.at("states.tsv");
        EXPECT_EQ(static_cast<size_t>(std::count(states.begin(), states.end(), '\n')), frames);
        EXPECT_EQ(states.substr(0, 3), "10\t");
        EXPECT_NE(states.find("\n" + std::to_string(stop - 1) + "\t"), std::string::npos);
        EXPECT_EQ(states.find("\n" + std::to_string(stop) + "\t"), std::string::npos);
        char last[32];
        std::snprintf(last, sizeof last, "frame_%06d.xb", stop - 1);
        EXPECT_EQ(after.count(last), 1u) << last;
        std::snprintf(last, sizeof last, "frame_%06d.xb", stop);
        EXPECT_EQ(after.count(last), 0u) << last;
        EXPECT_EQ(after.at("show.cast").substr(0, 12), "{\"version\": ");
        // The frames both runs drew are the same bytes, and the earlier run's frames 0..9,
        // which this one did not write, are still there and named in one line.
        EXPECT_EQ(cells.substr(0, 20 * kCellBytes), earlier.at("frames.cells").substr(10 * kCellBytes));
        for (int k = 0; k < 10; ++k) {
            std::snprintf(last, sizeof last, "frame_%06d.xb", k);
            EXPECT_EQ(after.at(last), earlier.at(last)) << last;
        }
        EXPECT_NE(said.find("also holds 10 frame files this run did not write (frame_000000.xb to frame_000009.xb)"),
                  std::string::npos)
            << said;
    }
}

}  // namespace
