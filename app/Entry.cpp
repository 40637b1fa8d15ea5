#include "app/Entry.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <memory>

#include "app/CommandLine.h"
#include "app/DataLookup.h"
#include "app/Demo.h"
#include "app/ExportArt.h"
#include "app/Record.h"
#include "audio/AudioFactory.h"
#include "images/DataPath.h"
#include "platform/terminal/TerminalPlatform.h"
#include "platform/window/WindowPlatform.h"

#ifndef SALSPURA_VERSION
#define SALSPURA_VERSION "dev"
#endif

namespace {

constexpr const char* kCaption = "Brakmo presents Salspura :V";
constexpr const char* kQuestion = "Switch to fullscreen?\n";

uint32_t monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

// Runs the show on an installed platform; returns the exit status before the platform's own.
int runShow(const Options& options) {
    bool fullScreen = true;
    if (options.positionals.size() < 2) {
        const Answer answer = platform().ask(kQuestion, kCaption);
        if (answer == Answer::Cancel) return 0;
        fullScreen = answer == Answer::Yes;
    }
    const int32_t startDelay = options.positionals.empty() ? 1 : readStartDelay(options.positionals[0]);
    Demo demo(fullScreen, 255, startDelay);
    if (demo.setUpFailed) return 1;
    while (platform().keyState(KeyEscape) == 0) demo.frame();
    return 0;
}

int runLive(const Options& options) {
    DisplayChoice display = options.display;
    const bool stdoutIsTerminal = isatty(STDOUT_FILENO) != 0;
    if (display == DisplayChoice::Auto) display = stdoutIsTerminal ? DisplayChoice::Terminal : DisplayChoice::Window;
    if (display == DisplayChoice::Terminal && !stdoutIsTerminal) {
        std::fprintf(stderr,
                     "salspura: standard output is not a terminal; use --display window for a window, "
                     "or --record DIR to render the show into files\n");
        return 1;
    }

    auto audio = makeDeviceAudio(options.mute, monotonicMs);
    // Beat b starts after 300 b - 10 ms: the music starts just inside it and the script falls
    // through to the scene running then.
    if (options.startBeat > 0) setAudioStartMs(*audio, 300 * options.startBeat - 9);
    int status = 0;
    std::string silence;
    if (display == DisplayChoice::Terminal) {
        auto terminal = makeTerminalPlatform(std::move(audio));
        installPlatform(terminal.get());
        status = runShow(options);
        silence = audioSilenceReason(terminal->audio());
        terminal->restore();
        if (terminal->pendingSignal() != 0) status = 128 + terminal->pendingSignal();
    } else {
        std::string error;
        auto window = makeWindowPlatform(std::move(audio), error);
        if (!window) {
            std::fprintf(stderr, "salspura: cannot open a window: %s\n", error.c_str());
            return 1;
        }
        installPlatform(window.get());
        status = runShow(options);
        silence = audioSilenceReason(window->audio());
        window->restore();
    }
    installPlatform(nullptr);
    if (!silence.empty() && !options.mute) std::fprintf(stderr, "salspura: the show ran silent: %s\n", silence.c_str());
    return status;
}

}  // namespace

int runEntry(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "salspura: %s\nTry 'salspura --help' for more information.\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("salspura %s\n", SALSPURA_VERSION);
        return 0;
    }
    if (!options.exportArtDir.empty()) return exportArt(options.exportArtDir);
    if (!chooseDataDir(options)) return 1;
    if (options.record) return runRecord(options);
    return runLive(options);
}
