// The show in a Windows console (conhost, Windows Terminal; Wine's console in a terminal).
// Features:
// - the show's 80x50 cells, with escape sequences (ENABLE_VIRTUAL_TERMINAL_PROCESSING, Windows
//   10 1809 and later, Windows Terminal): UTF-8 code page 437 glyphs and 24-bit VGA colours,
//   only what changed each frame, in the alternate screen; without them (older consoles) the
//   cells are written straight into the screen buffer (WriteConsoleOutputW), the attribute byte
//   being the console's own;
// - the classic console resized to 80x50 (buffer and window) where it allows, maximized when
//   full screen is asked for; the same fit rules as the terminal port's cells: from 80x50 the
//   picture is centred, below it a notice names the size needed (and, at start-up, the window
//   is offered instead);
// - keys from ReadConsoleInput: Escape, F5, F6, F8, F9, the arrows and the viewer's keys, with
//   real releases; Ctrl+C is read as a key and ends the show like Escape (exit status 130);
// - the start-up question as a one-key prompt in the console; notices held back until the
//   console is given back;
// - the console given back as found (input and output modes, code page, buffer and window
//   size, colours, cursor, the screen) on Escape, Ctrl+C, Ctrl+Break (exit 149) and when the
//   console window is closed (from the console's control handler, before Windows ends us).
// LIMITATIONS:
// - Cells only: the fitted picture in symbols or pixels (--fit blocks, --fit pixels) needs
//   libchafa, which is not built for Windows; below 80x50 the window is the way to see the show.
// - Colours on a console without escape sequences are the console's own 16-colour palette,
//   not necessarily VGA's; "full screen" there is a maximized window (consoles since Windows 7
//   have no real full-screen mode).
// - Windows Terminal and Wine decide their own window size: the 80x50 resize is a request.
// - A console closed from its title bar gives the program five seconds; the restore runs in
//   that time, the show's own exit path does not.
// - Started from Explorer, salspura.exe opens a console of its own (a console program).
// - Under Wine the cells are always written into the console's buffer: Wine's console loses
//   cursor moves and UTF-8 glyphs of the escape sequences. Without escape sequences there is
//   no alternate screen, so the last frame stays in the console after the show.
#pragma once

#include <cstdint>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cells/FrameEncoder.h"
#include "platform/live/LivePlatform.h"
#include "platform/terminal/fit/FitPlan.h"
#include "platform/windows/ConsoleKeys.h"
#include "platform/windows/ConsoleModes.h"

class ConsolePlatform : public LivePlatform, public Presenter {
public:
    explicit ConsolePlatform(std::unique_ptr<AudioService> audio);
    ~ConsolePlatform() override;
    ConsolePlatform(const ConsolePlatform&) = delete;
    ConsolePlatform& operator=(const ConsolePlatform&) = delete;

    // Finds the console on the standard handles and remembers its state; false with error set
    // when standard input or output is not a console.
    bool attach(std::string& error);
    // The visible size now, in cells.
    ConsoleSize visibleSize() const;
    // Asks the console for 80x50 (a classic console obeys, others may not); the size it has after.
    ConsoleSize requestShowSize();

    // Platform
    uint32_t tickCount() override;
    int16_t keyState(Key key) override;
    void sleepMs(uint32_t ms) override;
    void waitUntilAfter(uint32_t tick) override;
    int64_t calendarSeconds() override;
    Answer ask(const std::string& text, const std::string& caption) override;
    void notify(const std::string& text, const std::string& caption) override;
    Presenter& presenter() override { return *this; }
    AudioService& audio() override { return *audio_; }

    // Presenter
    void open(bool fullScreen) override;
    void present(FrameView cells) override;
    std::string modeName() const override;

    // LivePlatform
    void restore() override;
    int pendingSignal() const override;

    // Called from the console's control handler (its own thread): Ctrl+C, Ctrl+Break, close.
    void signalled(int sig);
    // Escape sequences are in use (decided at attach).
    bool vt() const { return vt_; }

private:
    void pump(uint32_t waitMs);
    void refit();
    void draw();
    void drawDirect();
    void writeBytes(const std::string& bytes);

    std::unique_ptr<AudioService> audio_;
    void* input_ = nullptr;
    void* output_ = nullptr;
    bool attached_ = false;
    bool vt_ = false;
    bool entered_ = false;
    bool restored_ = false;
    ConsoleState found_;
    ConsoleKeyReader keys_;
    FrameEncoder encoder_{ColourDepth::TrueColour, CellLayout::Full};
    FitPlan plan_;
    ConsoleSize size_;
    bool noticeShown_ = false;
    bool haveFrame_ = false;
    uint16_t frame_[kScreenCells] = {};
    std::string bytes_;
    std::vector<std::string> heldNotices_;
    // The control handler runs on a thread of its own: it may restore while a frame is written.
    std::mutex outputLock_;
    std::atomic<int> pendingSignal_{0};
};

// The console port on the standard handles; nullptr with error set when there is no console.
std::unique_ptr<ConsolePlatform> makeConsolePlatform(std::unique_ptr<AudioService> audio, std::string& error);
