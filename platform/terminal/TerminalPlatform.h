// The show in a text terminal (xterm-like terminals, tmux, the Linux console).
// Features:
// - fitted to the terminal (--fit): the 80x50 cells as UTF-8 glyphs (from 80x50), the VGA
//   picture in libchafa symbols at any size from 20x6 (aspect 4:3 from the cell's pixel size),
//   or in pixels through kitty graphics or sixel when the terminal answers for one; only what
//   changed each frame is sent; margins painted black; a notice naming the size needed below;
// - colours (--colours) in 16 ANSI, 256, 24-bit, or 16 with the palette set to VGA (OSC 4, put
//   back with OSC 104 on every way out); auto: COLORTERM, then the terminal's answers, else 256;
// - keys from raw input (xterm, Linux console, kitty keyboard protocol with real releases),
//   read from /dev/tty when standard input is not a terminal; Ctrl+C and Ctrl+Z work;
// - the start-up question as a one-key prompt; notices held back until the terminal is back;
// - the terminal given back as found (modes, screen, title, window size) on every way out:
//   Escape, Ctrl+C, every catchable ending signal, a fault, a suspend (and taken over again
//   on resume). Times are monotonic ms; ticks wrap at 2^32.
// LIMITATIONS:
// - Without release reports (anything but the kitty protocol) a key reads as down for 100 ms
//   after each press or auto-repeat: terminals send presses, not key states.
// - With 16 colours (not vga) the terminal's own palette is shown, not the VGA one.
// - Pixels need the cell's pixel size from TIOCGWINSZ; sixel colours are within 1% of VGA.
// - Full screen, resizing and the title are requests (CSI 10;1t, CSI 8;r;c t, OSC 0) that a
//   terminal may ignore; nothing tells whether it obeyed, so sizes are re-read on SIGWINCH.
// - Margins are painted only where the terminal erases and writes with the current colours.
// - TERM must name a terminfo entry (and not "dumb"): the sequences are xterm's, sent without
//   reading terminfo, so an unknown terminal is refused rather than guessed at.
// - A fault can only write pre-armed bytes and termios from its handler; title and kitty
//   flags pushed are popped, nothing else is attempted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/live/FrameTally.h"
#include "platform/live/LivePlatform.h"
#include "platform/live/TextLine.h"
#include "platform/terminal/InputParser.h"
#include "platform/terminal/KeyTracker.h"
#include "platform/terminal/TerminalModes.h"
#include "platform/terminal/TerminalSetup.h"
#include "platform/terminal/TtyDevice.h"
#include "platform/terminal/fit/FittedPresenter.h"
#include "platform/terminal/fit/TerminalReplies.h"

class TerminalPlatform : public LivePlatform, public Presenter, public TextLine, public FrameTally {
public:
    static constexpr const char* kTitle = "Brakmo presents Salspura :V";
    // The longest wait for the terminal to answer the start-up queries.
    static constexpr uint32_t kProbeTimeoutMs = 500;

    TerminalPlatform(std::unique_ptr<AudioService> audio, const TerminalSetup& setup);
    ~TerminalPlatform() override;
    TerminalPlatform(const TerminalPlatform&) = delete;
    TerminalPlatform& operator=(const TerminalPlatform&) = delete;

    // Platform
    uint32_t tickCount() override;
    int16_t keyState(Key key) override;
    void sleepMs(uint32_t ms) override;
    void waitUntilAfter(uint32_t tick) override;
    int64_t calendarSeconds() override;
    // Asked before the screen is taken over; without a terminal on the input the answer is No.
    Answer ask(const std::string& text, const std::string& caption) override;
    // While the screen is shown the notice is held back and printed by restore().
    void notify(const std::string& text, const std::string& caption) override;
    Presenter& presenter() override { return *this; }
    AudioService& audio() override { return *audio_; }

    // Presenter: open takes the terminal over, present shows a frame fitted to the window.
    void open(bool fullScreen) override;
    void present(FrameView cells) override;
    // The look in use now, for the display line: cells, blocks, kitty or sixel pixels, notice.
    std::string modeName() const override;
    // xterm's window request (CSI 10;2t); full screen is left again on the way out.
    void toggleFullScreen() override;

    // TextLine: symbols and pixels get the display line as terminal text on the top row.
    bool showsTextLine() const override;
    void setTextLine(const std::string& text, bool fullRow) override;
    void setTextPanel(const std::vector<std::string>& lines) override;

    // FrameTally: pixel frames count once the terminal has answered after them.
    FrameCounts frameCounts() const override;

    // LivePlatform
    void restore() override;
    int pendingSignal() const override;

    // Reads the input and acts on signals; with refresh, repaints what a resize or resume
    // spoiled.
    void pump(bool refresh = true);

private:
    void applyEvent(const InputEvent& e);
    void probe();
    void probeDoubleWidth();
    void enterTerminal();
    void leaveTerminal();
    void suspendNow();
    void refit();
    void draw();
    void chooseColourDepth();
    void printPrompt(const std::string& text, const std::string& caption) const;

    TerminalSetup setup;
    TtyDevice device;
    InputParser parser;
    KeyTracker keys;
    TerminalModes modes;
    // The frames fitted to the terminal, as bytes.
    FittedPresenter fitted;

    // Learned from the start-up queries.
    bool kittyOffered = false;
    bool fenceSeen = false;
    int syncModeReport = -1;
    bool synchronizedOutput = true;
    // Double-width lines (DECDWL) seen to halve a line's columns.
    bool doubleWidthLines = false;
    TerminalFindings findings;
    PixelProtocol protocol = PixelProtocol::None;
    // The colours chosen (never Auto after open) and the depth the bytes are written in.
    ColourMode colours = ColourMode::Ansi16;
    ColourDepth depth = ColourDepth::Ansi16;

    // The terminal is in the show's modes (alternate screen and the rest).
    bool entered = false;
    bool opened = false;
    bool restored = false;
    VgaFont font;
    bool fontReady = false;
    bool refitWanted = true;
    bool haveFrame = false;
    uint16_t lastFrame[kScreenCells] = {};

    int endSignal = 0;
    bool suspendWanted = false;
    std::string typed;
    std::vector<std::string> heldNotices;

    std::unique_ptr<AudioService> audio_;
    std::vector<InputEvent> events_;
    std::string frameBytes_;
    TerminalReplies replies_;
    bool probing_ = false;
    bool pixelsRefusalTold_ = false;
    bool asking_ = false;
    bool promptSpoiled_ = false;
};

// The live terminal: standard output, keys from standard input or, when that is not a
// terminal, from /dev/tty; COLORTERM from the environment; signals watched. nullptr with error
// set when TERM names no terminal this program can drive or no terminal can be read.
std::unique_ptr<TerminalPlatform> makeTerminalPlatform(std::unique_ptr<AudioService> audio, std::string& error,
                                                       FitMode fit = FitMode::Auto,
                                                       ColourMode colours = ColourMode::Auto);
// A terminal on the given descriptors (tests, pseudo-terminals).
std::unique_ptr<TerminalPlatform> makeTerminalPlatform(std::unique_ptr<AudioService> audio, const TerminalSetup& setup);
