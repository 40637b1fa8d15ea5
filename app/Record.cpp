#include "app/Record.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/Demo.h"
#include "audio/AudioFactory.h"
#include "platform/capture/CaptureSinks.h"
#include "platform/offline/CellsWriter.h"
#include "platform/offline/OfflinePlatform.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int) { interrupted = 1; }

bool wants(const Options& options, const char* format) {
    for (const auto& f : options.formats) {
        if (f == format) return true;
    }
    return false;
}

void showProgress(int64_t done, int64_t total) {
    std::fprintf(stderr, "\rrecording: frame %lld of %lld", static_cast<long long>(done), static_cast<long long>(total));
    std::fflush(stderr);
}

}  // namespace

int runRecord(const Options& options) {
    KeyScript keys;
    std::string error;
    if (!parseKeyScript(options.keys, keys, error)) {
        std::fprintf(stderr, "salspura: %s\n", error.c_str());
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(options.recordDir, ec);
    if (ec || !std::filesystem::is_directory(options.recordDir)) {
        std::fprintf(stderr, "salspura: cannot create the folder %s: %s\n", options.recordDir.c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        return 1;
    }

    OfflinePlatform offline(options.tick0, options.seed, keys,
                            [](std::function<int64_t()> clock) { return makeVirtualAudio(std::move(clock)); });

    std::vector<std::unique_ptr<FrameSink>> sinks;
    if (wants(options, "cells")) sinks.push_back(std::make_unique<CellsWriter>(options.recordDir));
    for (const auto& format : options.formats) {
        if (format == "cells") continue;
        auto sink = makeCaptureSink(format, options.recordDir, options.dataDir, options.scale, error);
        if (!sink) {
            std::fprintf(stderr, "salspura: %s\n", error.c_str());
            return 1;
        }
        sinks.push_back(std::move(sink));
    }
    for (const auto& sink : sinks) {
        if (!sink->error().empty()) {
            std::fprintf(stderr, "salspura: %s\n", sink->error().c_str());
            return 1;
        }
    }

    MusicPlayer music(offline.audio());
    Demo demo(portsOf(offline, music), options.dataDir, false, 255, -1);
    if (demo.setUpFailed) {
        std::fprintf(stderr, "salspura: %s\n", offline.lastNotice().c_str());
        return 1;
    }

    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    const bool progress = isatty(STDERR_FILENO) != 0;
    SceneState lastState = SceneState::PrepareFire;
    bool first = true;
    bool writeFailed = false;
    offline.onPresent([&](const uint16_t* cells) {
        const int64_t k = offline.frame();
        if (k < options.firstFrame || writeFailed) return;
        RecordedFrame frame{k, music.musicTime(), stateNumber(demo.state), first || demo.state != lastState, cells,
                            offline.frameSpectrum()};
        lastState = demo.state;
        first = false;
        for (const auto& sink : sinks) {
            if (!sink->write(frame)) {
                std::fprintf(stderr, "%ssalspura: %s\n", progress ? "\n" : "", sink->error().c_str());
                writeFailed = true;
                return;
            }
        }
    });

    for (int64_t k = 0; k < options.endFrame && !writeFailed && !interrupted; ++k) {
        offline.beginFrame(k);
        if (offline.keyState(KeyEscape) != 0) break;
        demo.frame();
        if (progress && (k % 50 == 0 || k + 1 == options.endFrame)) showProgress(k + 1, options.endFrame);
    }
    if (progress) std::fputc('\n', stderr);

    bool finished = true;
    for (const auto& sink : sinks) {
        if (!sink->finish()) {
            if (!writeFailed) std::fprintf(stderr, "salspura: %s\n", sink->error().c_str());
            finished = false;
        }
    }
    if (interrupted) return 130;
    return (writeFailed || !finished) ? 1 : 0;
}
