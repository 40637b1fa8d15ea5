/*
 * The program's entry point. It parses the command line and answers help, scene-list and version
 * requests at once, then prints any parse warnings and picks exactly one run: art export,
 * recording, serving or the live show. Only the export runs without a data folder; the other three
 * need chooseDataDir to succeed first. A live run resolves the display, builds the audio and the
 * platform around it, and runs the show. It restores the display before printing anything more.
 * Exit status is 2 for a bad command line, 0 for information requests, and 128 plus the signal
 * number when the live platform caught one.
 */
#include "app/Entry.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "app/CommandLine.h"
#include "app/DataLookup.h"
#include "app/Demo.h"
#include "app/ExportArt.h"
#include "app/Record.h"
#include "app/SceneNames.h"
#include "app/live/LiveShow.h"
#include "app/serve/ServeShow.h"
#include "audio/AudioFactory.h"
#include "audio/MusicLength.h"
#include "cells/MonotonicClock.h"
#include "platform/terminal/TerminalPlatform.h"
#include "platform/window/WindowPlatform.h"

#ifndef SALSPURA_VERSION
// The fallback used when the build does not define a version; --version prints it.
#define SALSPURA_VERSION "dev"
#endif

namespace {

int runLive(const Options& options) {
    DisplayChoice display = options.display;
    const bool stdoutIsTerminal = isatty(STDOUT_FILENO) != 0;
    // Auto picks the terminal only when stdout is one, so piping the output gives a window.
    if (display == DisplayChoice::Auto) display = stdoutIsTerminal ? DisplayChoice::Terminal : DisplayChoice::Window;
    // An explicit terminal choice with stdout redirected is refused with status 1 rather than
    // drawing into a file.
    if (display == DisplayChoice::Terminal && !stdoutIsTerminal) {
        std::fprintf(stderr,
                     "salspura: standard output is not a terminal; use --display window for a window, "
                     "or --record DIR to render the show into files\n");
        return 1;
    }

    // The audio is made first and moved into whichever platform is built, which owns it from then
    // on.
    auto audio = makeDeviceAudio(options.mute, monotonicMs);
    std::string error;
    std::unique_ptr<LivePlatform> live;
    if (display == DisplayChoice::Terminal)
        live = makeTerminalPlatform(std::move(audio), error, options.fit, options.colours);
    else
        live = makeWindowPlatform(std::move(audio), error);
    if (!live) {
        std::fprintf(stderr, "salspura: %s: %s\n",
                     display == DisplayChoice::Terminal ? "cannot use this terminal" : "cannot open a window",
                     error.c_str());
        return 1;
    }
    std::string shortMusic;
    int status = runLiveShow(*live, options, shortMusic);
    // The reason is read before restore, while the platform is still whole, and printed only after
    // it.
    const std::string silence = audioSilenceReason(live->audio());
    live->restore();
    // A caught signal overrides the show's status, so SIGINT (2) ends with 130.
    if (live->pendingSignal() != 0) status = 128 + live->pendingSignal();
    if (!silence.empty() && !options.mute) std::fprintf(stderr, "salspura: the show ran silent: %s\n", silence.c_str());
    // Told after the display is back, where it can be read.
    if (!shortMusic.empty()) std::fprintf(stderr, "salspura: warning: %s\n", shortMusic.c_str());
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
    // These are checked in order, so help wins when several are given, and none of them prints
    // warnings.
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (options.listScenes) {
        std::fputs(sceneListText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("salspura %s\n", SALSPURA_VERSION);
        return 0;
    }
    for (const std::string& warning : options.warnings) std::fprintf(stderr, "salspura: %s\n", warning.c_str());
    if (!options.exportArtDir.empty()) return exportArt(options.exportArtDir);
    if (!chooseDataDir(options)) return 1;
    // Record is tested before serve, so record wins when both are given; live is what remains.
    if (options.record) return runRecord(options);
    if (!options.serve.empty()) return runServe(options);
    return runLive(options);
}
