// The recorder run as a program against the faults a user meets: a run that cannot be made
// leaves the folder exactly as it was, a run stopped by a signal leaves every output cut
// after the same whole frame and says so with the signal's exit status, and a range longer
// than an hour of show is refused up front. A planted link never leads the recorder to
// delete elsewhere; folder names never reach ffmpeg as options; a repeated format is written
// once; output that never reached standard output is an error; short music ends the live
// show as it ends a recording.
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
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

const std::string kShowProgram = std::string(SALSPURA_BINARY_DIR) + "/app/salspura";
const std::string kShowData = SALSPURA_DATA_DIR;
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
    for (const auto& entry : fs::directory_iterator(kShowData)) {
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

// A WAV file: what a file renamed .mp3 by mistake holds. 0.1 s of a tone, 16-bit stereo.
std::string wavFile() {
    std::string samples;
    for (int i = 0; i < 4410; ++i) {
        const int16_t v = static_cast<int16_t>((i % 100) * 300 - 15000);
        for (int ch = 0; ch < 2; ++ch) samples.append(reinterpret_cast<const char*>(&v), 2);
    }
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    return "RIFF" + u32(36 + static_cast<uint32_t>(samples.size())) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(2) +
           u32(44100) + u32(44100 * 4) + u16(4) + u16(16) + "data" + u32(static_cast<uint32_t>(samples.size())) +
           samples;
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
    // Further checks on what the run left, beyond DIR's files.
    std::function<void(const fs::path& base, const fs::path& dir)> after = nullptr;
    // The staging folder's name is taken by something the run must refuse and leave alone.
    bool stagingTaken = false;
};

class RecordFaults : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(base_.empty()) << "no scratch folder";
        fs::permissions(base_, fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
    }

    // The earlier recording a fault must not harm: frames 0..29 in every format that needs
    // no outside program.
    void recordEarlier(const fs::path& dir) {
        std::string output;
        ASSERT_EQ(
            runToEnd({kShowProgram, "--record", dir, "--frames", "0:30", "--format", "cells,xb,cast", "--data", kShowData}, {},
                     120000, &output),
            0)
            << output;
    }

    // Removed with the folders a case made read-only.
    const ScratchDir scratch_{"record-faults"};
    const fs::path base_ = scratch_.path();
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
             return std::vector<std::string>{"--format", "cells,cast,mp4", "--frames", "0:200", "--data", kShowData};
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
             return std::vector<std::string>{"--frames", "0:200", "--data", kShowData};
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
             return std::vector<std::string>{"--frames", "0:200", "--format", "cells,xb", "--data", kShowData};
         },
         {},
         0,
         1,
         "cannot write",
         Expect::Unchanged,
         root},
        {"range over an hour of show",
         [](const fs::path&, const fs::path&) {
             return std::vector<std::string>{"--frames", "0:999999999", "--data", kShowData};
         },
         {},
         0,
         2,
         "180000",
         Expect::Unchanged},
        {"a link where the staging folder goes",
         [](const fs::path& base, const fs::path& dir) {
             // Someone else's folder, which the run must neither follow nor empty.
             fs::create_directories(base / "victim" / "sub");
             std::FILE* f = std::fopen((base / "victim" / "sub" / "keep.txt").c_str(), "wb");
             std::fputs("keep me\n", f);
             std::fclose(f);
             fs::create_directory_symlink(base / "victim", dir / ".recording.partial");
             return std::vector<std::string>{"--frames", "0:2", "--data", kShowData};
         },
         {},
         0,
         1,
         "symbolic link",
         Expect::Unchanged,
         false,
         [](const fs::path& base, const fs::path& dir) {
             EXPECT_EQ(readWholeFile(base / "victim" / "sub" / "keep.txt"), "keep me\n");
             EXPECT_TRUE(fs::is_symlink(dir / ".recording.partial"));
             fs::remove(dir / ".recording.partial");
         },
         true},
        {"a folder where an output goes",
         [](const fs::path&, const fs::path& dir) {
             fs::remove(dir / "states.tsv");
             fs::create_directory(dir / "states.tsv");
             return std::vector<std::string>{"--frames", "0:30", "--format", "cells,xb,cast", "--data", kShowData};
         },
         {},
         0,
         1,
         "states.tsv: it is a folder",
         Expect::Unchanged,
         false,
         [](const fs::path&, const fs::path& dir) { EXPECT_TRUE(fs::is_directory(dir / "states.tsv")); }},
        {"Esc before the first frame written",
         [](const fs::path&, const fs::path&) {
             return std::vector<std::string>{"--frames", "100:200", "--keys", "ESC@20", "--data", kShowData};
         },
         {},
         0,
         0,
         "is unchanged",
         Expect::Unchanged},
        {"a WAV file named .mp3",
         [](const fs::path& base, const fs::path&) {
             const std::string wav = wavFile();
             return std::vector<std::string>{"--frames", "0:30",
                                             "--data", dataWith(base / "wav-music", "dodozidi5.mp3", &wav)};
         },
         {},
         0,
         1,
         "is a WAV file, not MP3",
         Expect::Unchanged},
        {"SIGINT",
         [](const fs::path&, const fs::path&) {
             return std::vector<std::string>{"--frames", "10:180000", "--format", "cells,xb,cast", "--data", kShowData};
         },
         {},
         SIGINT,
         130,
         "stopped at frame",
         Expect::CutAtAFrame},
        {"SIGTERM",
         [](const fs::path&, const fs::path&) {
             return std::vector<std::string>{"--frames", "10:180000", "--format", "cells,xb,cast", "--data", kShowData};
         },
         {},
         SIGTERM,
         143,
         "stopped at frame",
         Expect::CutAtAFrame},
        {"SIGHUP",
         [](const fs::path&, const fs::path&) {
             return std::vector<std::string>{"--frames", "10:180000", "--format", "cells,xb,cast", "--data", kShowData};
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
        std::vector<std::string> argv = {kShowProgram, "--record", dir};
        for (const std::string& a : fault.prepare(base_, dir)) argv.push_back(a);
        if (fault.asNobody) {
            // Root may write anywhere: the folder's permissions bind only another user.
            argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
            if (runToEnd({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", kShowProgram, "--version"}, {},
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
        if (!fault.stagingTaken) {
            EXPECT_FALSE(fs::exists(dir / ".recording.partial")) << said;
        }
        const Snapshot after = snapshot(dir);

        if (fault.expect == Expect::Unchanged) {
            EXPECT_EQ(after, before) << "before: " << names(before) << "\nafter: " << names(after);
            if (fault.after) fault.after(base_, dir);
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

// Runs that must succeed however the folders are named and the formats repeated: show.mp4
// decodes without an error and the summary names each output once.
TEST_F(RecordFaults, OddFolderNamesAndRepeatedFormatsMakeOneGoodVideo) {
    if (runToEnd({"ffmpeg", "-version"}, {}, 30000) != 0) GTEST_SKIP() << "ffmpeg is not installed";
    const fs::path oddData = dataWith(base_ / "data:pipe:", "", nullptr);
    const struct {
        const char* name;
        std::string dir;  // relative to base_, where the run starts
        std::string formats;
        std::string data;
    } cases[] = {
        {"mp4 twice", "twice", "mp4,mp4", kShowData},
        {"cells, mp4 and cells again", "mixed", "cells,mp4,cells", kShowData},
        {"a folder starting with a dash", "-dash", "mp4", kShowData},
        {"a folder holding a colon", "file:x", "mp4", kShowData},
        {"data in a folder holding colons", "plain", "mp4", oddData.string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChildProcess run;
        run.workDir = base_;
        const std::string err = (base_ / "err").string();
        ASSERT_TRUE(run.start({kShowProgram, "--record", c.dir, "--frames", "0:40", "--format", c.formats, "--data", c.data},
                              {}, "/dev/null", err));
        ASSERT_TRUE(run.waitEnd(180000));
        const std::string said = readWholeFile(err);
        ASSERT_EQ(run.exitStatus, 0) << said;
        EXPECT_EQ(said.find("show.mp4, show.mp4"), std::string::npos) << said;
        EXPECT_EQ(said.find("frames.cells, states.tsv, spectrum.f32, frames.cells"), std::string::npos) << said;
        const fs::path video = base_ / c.dir / "show.mp4";
        ASSERT_TRUE(fs::is_regular_file(video)) << said;
        std::string decoded;
        EXPECT_EQ(runToEnd({"ffmpeg", "-v", "error", "-i", "file:" + video.string(), "-f", "null", "-"}, {}, 120000,
                           &decoded),
                  0);
        EXPECT_EQ(decoded, "") << "decoding " << video;
    }
}

// An answer on standard output that cannot be written is a failure, said on standard error.
TEST_F(RecordFaults, AnswersThatCannotBeWrittenFail) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::vector<std::vector<std::string>> answers = {
        {"--list-scenes"}, {"--help"}, {"-h"}, {"--version"}};
    for (const auto& args : answers) {
        SCOPED_TRACE(args[0]);
        std::vector<std::string> argv = {kShowProgram};
        argv.insert(argv.end(), args.begin(), args.end());
        ChildProcess run;
        const std::string err = (base_ / "err").string();
        ASSERT_TRUE(run.start(argv, {}, "/dev/full", err));
        ASSERT_TRUE(run.waitEnd(30000));
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(readWholeFile(err).find("cannot write to standard output"), std::string::npos) << readWholeFile(err);
    }
}

// Music shorter than the show: the live show ends as a recording does, a second after the
// music, where --exit-at-end acts (instead of holding on the last beat for ever). Run in a
// real terminal (tmux) without sound.
TEST_F(RecordFaults, ShortMusicEndsTheLiveShow) {
    if (runToEnd({"tmux", "-V"}, {}, 30000) != 0 || runToEnd({"ffmpeg", "-version"}, {}, 30000) != 0)
        GTEST_SKIP() << "needs tmux and ffmpeg";
    const fs::path data = dataWith(base_ / "short-music", "dodozidi5.mp3", nullptr);
    ASSERT_EQ(runToEnd({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-ac", "2",
                        "-ar", "44100", "-c:a", "libmp3lame", (data / "dodozidi5.mp3").string()},
                       {}, 60000),
              0);
    const std::string socket = "salspura-short-music-" + std::to_string(getpid());
    const fs::path status = base_ / "status";
    const std::string command = "'" + kShowProgram + "' 0 x --mute --exit-at-end --display terminal --data '" +
                                data.string() + "' 2>'" + (base_ / "err").string() + "'; echo $? >'" +
                                status.string() + "'";
    ASSERT_EQ(runToEnd({"tmux", "-L", socket, "new-session", "-d", "-x", "80", "-y", "50", "env", "TERM=xterm-256color",
                        "sh", "-c", command},
                       {}, 30000),
              0);
    // 1 s of wait, 3 s of music, 1 s after it: done well within a minute.
    for (int i = 0; i < 600 && !fs::exists(status); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    runToEnd({"tmux", "-L", socket, "kill-server"}, {}, 30000);
    ASSERT_TRUE(fs::exists(status)) << "the show still ran a minute after its 3 s of music";
    EXPECT_EQ(readWholeFile(status), "0\n") << readWholeFile(base_ / "err");
}

}  // namespace
