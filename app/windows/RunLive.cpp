// The live show on Windows: the console port (platform/windows) when standard output is a
// console, else the SDL2 window; a console below 80x50 that cannot be resized offers the window.
#include "app/main/RunLive.h"

#include <cstdio>
#include <memory>

#include "app/live/LiveShow.h"
#include "audio/AudioFactory.h"
#include "base/MonotonicClock.h"
#include "platform/window/WindowPlatform.h"
#include "platform/windows/ConsolePlatform.h"

int runLive(const Options& options) {
    DisplayChoice display = options.display;
    auto audio = makeDeviceAudio(options.mute, monotonicMs);
    std::string error;
    std::unique_ptr<LivePlatform> live;
    // Any choice but Window tries the console first. The audio is handed to that attempt, so later
    // paths rebuild it when it is gone.
    if (display != DisplayChoice::Window) {
        if (options.fit == FitMode::Blocks || options.fit == FitMode::Pixels) {
            std::fprintf(stderr, "salspura: --fit blocks and --fit pixels are not available on Windows; "
                                 "use --fit cells (80x50) or --display window\n");
            return 2;
        }
        auto console = makeConsolePlatform(std::move(audio), error);
        // Only an explicit terminal choice turns a console failure into an error; otherwise the
        // window is tried below.
        if (!console && display == DisplayChoice::Terminal) {
            std::fprintf(stderr, "salspura: cannot use this console: %s; use --display window for a window, "
                                 "or --record DIR to render the show into files\n", error.c_str());
            return 1;
        }
        if (console) {
            const ConsoleSize size = console->requestShowSize();
            // A console smaller than 80x50 in either direction, such as 80x25, leads to the
            // question.
            if (size.cols < kShowConsoleSize.cols || size.rows < kShowConsoleSize.rows) {
                const std::string question = "This console shows " + std::to_string(size.cols) + "x" +
                                             std::to_string(size.rows) + " cells; the show needs 80x50. "
                                             "Show it in a window instead?";
                const Answer answer = console->ask(question, "Salspura");
                // Cancel ends with 0, and Yes switches to the window. Any other answer keeps the
                // smaller console.
                if (answer == Answer::Cancel) return 0;
                if (answer == Answer::Yes) display = DisplayChoice::Window;
            }
            // On Yes the console is not kept and is released at the end of this block, before the
            // window opens.
            if (display != DisplayChoice::Window) live = std::move(console);
        }
        if (!live) {
            display = DisplayChoice::Window;
            audio = makeDeviceAudio(options.mute, monotonicMs);
        }
        // The console was declined but may have consumed the audio, so the window gets a fresh
        // stream.
        if (display == DisplayChoice::Window && !audio) audio = makeDeviceAudio(options.mute, monotonicMs);
    }
    // Reached by an explicit window choice, a console that failed, or a declined console.
    if (!live) {
        live = makeWindowPlatform(std::move(audio), error);
        if (!live) {
            std::fprintf(stderr, "salspura: cannot open a window: %s\n", error.c_str());
            return 1;
        }
    }
    return playOnPort(*live, options);
}
