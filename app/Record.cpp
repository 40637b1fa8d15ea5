#include "app/Record.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/Demo.h"
#include "app/SceneNames.h"
#include "audio/AudioFactory.h"
#include "audio/MusicLength.h"
#include "audio/MusicPlayer.h"
#include "platform/capture/CaptureSinks.h"
#include "platform/capture/FramePaths.h"
#include "platform/capture/RecordingFolder.h"
#include "platform/offline/OfflinePlatform.h"

namespace {

// Set by the signal handler, so it has to be reachable from there.
volatile std::sig_atomic_t stopSignal = 0;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

void onStopSignal(int sig) {
    if (stopSignal == 0) stopSignal = sig;
}

// The first signal only asks the frame loop to stop after the frame it is on; later ones
// change nothing, so the outputs are always finished and cut at the same frame.
void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
}

bool wants(const Options& options, const char* format) {
    for (const auto& f : options.formats) {
        if (f == format) return true;
    }
    return false;
}

// The frame at which the music time (20 ms a frame, held at the music's end) reaches the
// music's length, plus one second of the end screen.
int64_t defaultEndFrame(int32_t musicLengthBytes) {
    const int64_t durationMs = static_cast<int64_t>(musicLengthBytes) / 4 * 1000 / 44100;
    return (durationMs + 19) / 20 + 50;
}

std::string sizeText(int64_t bytes) {
    char text[32];
    if (bytes >= 1000LL * 1000 * 1000)
        std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / 1e9);
    else
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

// The progress line: frames done, their rate, and the time left at that rate.
class Progress {
public:
    explicit Progress(int64_t total) : total_(total), start_(std::chrono::steady_clock::now()), shown_(start_) {}

    void update(int64_t done) {
        const auto now = std::chrono::steady_clock::now();
        if (done < total_ && now - shown_ < std::chrono::milliseconds(250)) return;
        shown_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        const double fps = seconds > 0.0 ? static_cast<double>(done) / seconds : 0.0;
        const int64_t left = fps > 0.0 ? static_cast<int64_t>(static_cast<double>(total_ - done) / fps + 0.5) : 0;
        std::fprintf(stderr, "\rrecording: frame %lld of %lld, %.0f frames/s, %lld:%02lld left  ",
                     static_cast<long long>(done), static_cast<long long>(total_), fps,
                     static_cast<long long>(left / 60), static_cast<long long>(left % 60));
        std::fflush(stderr);
    }

private:
    int64_t total_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point shown_;
};

// The files a run of frames first..end-1 wrote, by format.
std::string writtenFiles(const Options& options, int64_t first, int64_t end) {
    std::string list;
    for (const auto& format : options.formats) {
        if (!list.empty()) list += ", ";
        if (format == "cells") list += "frames.cells, states.tsv, spectrum.f32";
        if (format == "cast") list += "show.cast";
        if (format == "mp4") list += "show.mp4";
        if (format == "png" || format == "xb") {
            const char* ext = format == "png" ? "png" : "xb";
            list += framePath("", first, ext).substr(1) + " to " + framePath("", end - 1, ext).substr(1);
        }
    }
    return list;
}

// Frame files an earlier, longer run left, one range per format, so that png 10..29 is not
// hidden behind xb 0..29 in a single alphabetical range.
void reportStrays(const RecordingFolder& folder, const Options& options, int64_t first, int64_t end) {
    std::vector<std::string> extensions;
    if (wants(options, "png")) extensions.push_back("png");
    if (wants(options, "xb")) extensions.push_back("xb");
    const std::vector<std::string> stray = folder.strayFrameFiles(first, end, extensions);
    if (stray.empty()) return;
    std::string ranges;
    for (const char* ext : {"png", "xb"}) {
        const std::string suffix = std::string(".") + ext;
        std::vector<std::string> ofFormat;
        for (const std::string& name : stray)
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                ofFormat.push_back(name);
        if (ofFormat.empty()) continue;
        if (!ranges.empty()) ranges += "; ";
        ranges += ofFormat.front();
        if (ofFormat.size() > 1) ranges += " to " + ofFormat.back();
    }
    std::fprintf(stderr, "salspura: %s also holds %zu frame file%s this run did not write (%s), left as they are\n",
                 options.recordDir.c_str(), stray.size(), stray.size() == 1 ? "" : "s", ranges.c_str());
}

}  // namespace

int runRecord(const Options& options) {
    KeyScript keys;
    std::string error;
    if (!parseKeyScript(options.keys, keys, error)) {
        std::fprintf(stderr, "salspura: %s\n", error.c_str());
        return 2;
    }
    // Everything that can be known before the show is set up is checked before it, and
    // nothing is written until all of it, set-up included, has passed.
    RecordingFolder folder(options.recordDir);
    if (!folder.check(error)) {
        std::fprintf(stderr, "salspura: %s\n", error.c_str());
        return 1;
    }
    for (const auto& format : options.formats) {
        error = captureUnavailable(format, options.dataDir);
        if (!error.empty()) {
            std::fprintf(stderr, "salspura: %s\n", error.c_str());
            return 1;
        }
    }
    stopSignal = 0;
    catchStopSignals();

    OfflinePlatform offline(options.tick0, options.seed, keys,
                            [](std::function<int64_t()> clock) { return makeVirtualAudio(std::move(clock)); });

    MusicPlayer music(offline.audio());
    Demo demo(portsOf(offline, music), options.dataDir, false, 255, -1);
    if (demo.setUpFailed) {
        std::fprintf(stderr, "salspura: %s\n", offline.lastNotice().c_str());
        return 1;
    }
    const int64_t first = options.firstFrame;
    const int64_t end = options.endFrame >= 0 ? options.endFrame : defaultEndFrame(offline.audio().lengthBytes());
    // Without a range the length is known already; otherwise it is told at the end, once decoded,
    // rather than holding up the first frame for the whole file.
    bool toldLength = false;
    if (options.endFrame < 0) {
        const std::string warning = shortMusicWarning(offline.audio().lengthBytes());
        if (!warning.empty()) std::fprintf(stderr, "salspura: warning: %s\n", warning.c_str());
        toldLength = true;
    }
    int64_t estimate = 0;
    for (const auto& format : options.formats) estimate += captureBytesPerFrame(format, options.scale) * (end - first);
    const int64_t free = folder.freeBytes();
    if (free >= 0 && estimate > free) {
        std::fprintf(stderr, "salspura: frames %lld..%lld need about %s, but only %s is free for %s\n",
                     static_cast<long long>(first), static_cast<long long>(end - 1), sizeText(estimate).c_str(),
                     sizeText(free).c_str(), options.recordDir.c_str());
        return 1;
    }
    if (stopSignal != 0) {
        std::fprintf(stderr, "salspura: stopped before frame 0: %s is unchanged\n", options.recordDir.c_str());
        return 128 + stopSignal;
    }

    if (!folder.open(error)) {
        std::fprintf(stderr, "salspura: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::unique_ptr<FrameSink>> sinks;
    for (const auto& format : options.formats) {
        auto sink = makeCaptureSink(format, folder.staging(), options.dataDir, options.scale, error, sceneLabel,
                                    options.mp4Quality);
        if (sink && !sink->error().empty()) error = sink->error();
        if (!sink || !sink->error().empty()) {
            std::fprintf(stderr, "salspura: %s\n", error.c_str());
            sinks.clear();
            folder.discard();
            return 1;
        }
        sinks.push_back(std::move(sink));
    }

    const bool progress = isatty(STDERR_FILENO) != 0;
    SceneState lastState = SceneState::PrepareFire;
    bool firstWritten = true;
    bool writeFailed = false;
    offline.onPresent([&](FrameView cells) {
        const int64_t k = offline.frame();
        if (k < first || writeFailed) return;
        RecordedFrame frame{k,
                            music.musicTime(),
                            stateNumber(demo.state),
                            firstWritten || demo.state != lastState,
                            cells.data(),
                            offline.frameSpectrum()};
        lastState = demo.state;
        firstWritten = false;
        for (const auto& sink : sinks) {
            if (!sink->write(frame)) {
                std::fprintf(stderr, "%ssalspura: %s\n", progress ? "\n" : "", sink->error().c_str());
                writeFailed = true;
                return;
            }
        }
    });

    Progress line(end);
    // The first frame not run: every output holds exactly the frames first..stop-1.
    int64_t stop = 0;
    for (; stop < end && !writeFailed && stopSignal == 0; ++stop) {
        offline.beginFrame(stop);
        if (offline.keyState(Key::Escape) != 0) break;
        demo.frame();
        if (progress) line.update(stop + 1);
    }
    if (progress) std::fputc('\n', stderr);

    bool finished = true;
    for (const auto& sink : sinks) {
        if (!sink->finish()) {
            if (!writeFailed) std::fprintf(stderr, "salspura: %s\n", sink->error().c_str());
            finished = false;
        }
    }
    sinks.clear();
    const bool interrupted = stopSignal != 0;
    // A run that wrote no frame (failed, stopped, Esc or the show's end before frame A) has
    // nothing to put in place: DIR keeps what it held.
    if (writeFailed || !finished || stop <= first) {
        folder.discard();
        if (writeFailed || !finished) {
            std::fprintf(stderr, "salspura: nothing was written to %s\n", options.recordDir.c_str());
            return 1;
        }
        const char* why = interrupted ? "stopped" : stop < end ? "Esc ended the show" : "the show ended";
        std::fprintf(stderr, "salspura: %s at frame %lld, before frame %lld: %s is unchanged\n", why,
                     static_cast<long long>(stop), static_cast<long long>(first), options.recordDir.c_str());
        return interrupted ? 128 + stopSignal : 0;
    }
    if (!folder.commit(error)) {
        std::fprintf(stderr, "salspura: %s\n", error.c_str());
        return 1;
    }
    const int64_t last = stop - 1;
    if (interrupted) {
        std::fprintf(stderr, "salspura: stopped at frame %lld: %s holds frames %lld..%lld\n",
                     static_cast<long long>(stop), options.recordDir.c_str(), static_cast<long long>(first),
                     static_cast<long long>(last));
    } else {
        std::fprintf(stderr, "salspura: wrote frames %lld..%lld (%lld frame%s) to %s: %s\n",
                     static_cast<long long>(first), static_cast<long long>(last), static_cast<long long>(stop - first),
                     stop - first == 1 ? "" : "s", options.recordDir.c_str(), writtenFiles(options, first, stop).c_str());
    }
    reportStrays(folder, options, first, stop);
    if (!toldLength && offline.audio().lengthKnown()) {
        const std::string warning = shortMusicWarning(offline.audio().lengthBytes());
        if (!warning.empty()) std::fprintf(stderr, "salspura: warning: %s\n", warning.c_str());
    }
    return interrupted ? 128 + stopSignal : 0;
}
