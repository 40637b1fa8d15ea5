// The contract between the show and the outside world, cut into the parts the show reads: ticks
// and sleep, keys, calendar, questions, the cell presenter and the music stream. A port (terminal,
// window, console, browser, telnet, offline) implements all of them as one Platform; the show is
// handed the parts it uses. Nothing here knows a port; every port lives in platform/.
//
// Writing a port:
//  1. A class deriving Platform (LivePlatform from platform/live when someone watches it live,
//     so the one SignalWatch and restore() end it the same way as the others).
//  2. TickSource: a monotonic millisecond clock; waitUntilAfter sleeps to the tick where the
//     port can block, and returns at once where it cannot (the browser).
//  3. KeySource: the port's input mapped onto Key (ports/Key.h); a press between two queries
//     must read down once even if the key is already up again.
//  4. Calendar and Dialogs: the seed's seconds; ask/notify in the port's own way, or answered
//     on a terminal.
//  5. presenter(): shows 80x50 cells (a FrameView of kScreenCells values, glyph low byte,
//     attribute high byte);
//     cells/ and platform/raster turn them into terminal bytes or VGA pixels.
//  6. audio(): an AudioService (ports/AudioService.h), most often the one audio/AudioFactory
//     makes for the device.
//  7. An entry under app/ that builds the port and runs the show on it, a platform/<port>/
//     folder (with a sources.cmake if another build compiles it too), and a row in the layer
//     table of docs/architecture.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "ports/AudioService.h"
#include "ports/Key.h"

enum class Answer { Yes, No, Cancel, None };

constexpr int kScreenCells = 80 * 50;

// One whole frame as the show hands it over: the size is part of the type, so a presenter can
// neither be handed a short buffer nor read past one.
using FrameView = std::span<const uint16_t, static_cast<std::size_t>(kScreenCells)>;

// Shows a whole 80x50 frame of cells (character low byte, attribute high byte).
class Presenter {
public:
    virtual ~Presenter() = default;
    // Takes over the display; fullScreen asks for the biggest picture the display allows.
    virtual void open(bool fullScreen) = 0;
    virtual void present(FrameView cells) = 0;
    // How the cells are shown, in a word or two for the viewer ("cells", "window").
    virtual std::string modeName() const { return "cells"; }
    // The viewer's full screen key: in, or out again, where the display can (a request a
    // terminal may ignore).
    virtual void toggleFullScreen() {}
};

// Milliseconds of a monotonic clock (wrapping after 2^32 ms) and the waits paced by it.
class TickSource {
public:
    virtual ~TickSource() = default;
    virtual uint32_t tickCount() = 0;
    virtual void sleepMs(uint32_t ms) = 0;
    // Returns once tickCount() has passed tick (unsigned comparison); live ports sleep.
    virtual void waitUntilAfter(uint32_t tick) = 0;
};

// Non-zero when the key is down now or was pressed since the last query of that key.
class KeySource {
public:
    virtual ~KeySource() = default;
    virtual int16_t keyState(Key key) = 0;
};

// Wall-clock seconds, used only as a random seed.
class Calendar {
public:
    virtual ~Calendar() = default;
    virtual int64_t calendarSeconds() = 0;
};

// A question with Yes / No / Cancel answers, and a notice the user acknowledges.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual Answer ask(const std::string& text, const std::string& caption) = 0;
    virtual void notify(const std::string& text, const std::string& caption) = 0;
};

// One port: everything above, plus the presenter and the audio device it drives.
class Platform : public TickSource, public KeySource, public Calendar, public Dialogs {
public:
    virtual Presenter& presenter() = 0;
    virtual AudioService& audio() = 0;
};
