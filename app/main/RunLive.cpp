/*
 * Chooses the display, builds the matching live platform around the device audio and hands it to
 * playOnPort; returns 1 with a reason on standard error when the terminal or window cannot be
 * used.
 */
#include "app/main/RunLive.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "app/live/LiveShow.h"
#include "audio/AudioFactory.h"
#include "audio/MusicLength.h"
#include "base/MonotonicClock.h"
#include "platform/terminal/TerminalPlatform.h"
#include "platform/window/WindowPlatform.h"

int runLive(const Options& options) {
    DisplayChoice display = options.display;
    const bool stdoutIsTerminal = isatty(STDOUT_FILENO) != 0;
    // Auto follows standard output: a terminal gives the terminal display, a pipe or file the
    // window; an explicit terminal choice without one fails below.
    if (display == DisplayChoice::Auto) display = stdoutIsTerminal ? DisplayChoice::Terminal : DisplayChoice::Window;
    if (display == DisplayChoice::Terminal && !stdoutIsTerminal) {
        std::fprintf(stderr,
                     "salspura: standard output is not a terminal; use --display window for a window, "
                     "or --record DIR to render the show into files\n");
        return 1;
    }

    auto audio = makeDeviceAudio(options.mute, monotonicMs);
    std::string error;
    std::unique_ptr<LivePlatform> live;
    // The audio is moved into whichever platform is built; when none comes back, error is printed
    // after the display's name.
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
    return playOnPort(*live, options);
}

