// The show in an SDL2 window.
// Features:
// - the 80x50 cells drawn with the VGA 8x8 font as a 640x400 picture, at the largest whole
//   scale the window allows, centred on black; desktop full screen when asked, F11 or
//   Alt+Enter to switch; placed by hand on an X server without a window manager;
// - keys from the window's key events with real press and release (Escape, F5, F6, F8, F9,
//   the arrows); closing the window reads as Escape held from then on;
// - the start-up question and notices as SDL message boxes, given the keyboard on bare X;
//   where a box cannot be shown (no X core fonts) the question is asked in the terminal, or
//   answered No, and the reason is written to standard error;
// - every catchable ending signal ends the show, during the question too (exit 128 + n).
// Times are CLOCK_MONOTONIC ms; every wait keeps the window's events moving. Owns the audio.
// LIMITATIONS:
// - Keys reach the show only while the window has the keyboard focus; all keys read as up
//   when it loses it, since releases are not reported to an unfocused window.
// - The message boxes are SDL's own: their look and their fonts come from the X server, and
//   on X11 they run in a child process, so a signal can only end them by ending that process.
// - Prefers X11 when both X11 and Wayland could serve, so the choice of display is the
//   user's DISPLAY; SDL_VIDEODRIVER still overrides it.
#pragma once

#include <memory>
#include <string>

#include "platform/live/LivePlatform.h"
#include "platform/raster/VgaFont.h"
#include "platform/window/KeyLatch.h"
#include "platform/window/SdlWindow.h"

class SdlWindowPlatform : public LivePlatform {
public:
    // Expects the SDL video subsystem to be up; the destructor takes it down again. Watches
    // the ending signals while it lives.
    SdlWindowPlatform(std::unique_ptr<AudioService> audio, const VgaFont& font);
    ~SdlWindowPlatform() override;

    uint32_t tickCount() override;
    int16_t keyState(Key key) override;
    void sleepMs(uint32_t ms) override;
    void waitUntilAfter(uint32_t tick) override;
    int64_t calendarSeconds() override;
    Answer ask(const std::string& text, const std::string& caption) override;
    void notify(const std::string& text, const std::string& caption) override;
    Presenter& presenter() override { return window; }
    AudioService& audio() override { return *audio_; }
    // Closes the window (idempotent).
    void restore() override;
    int pendingSignal() const override;

    // Handles every waiting window event.
    void pumpEvents();

    // After the audio service, so the audio outlives the window.
    std::unique_ptr<AudioService> audio_;
    VgaFont font;
    SdlWindow window;
    KeyLatch keys;
    bool closeRequested = false;
};

// The platform drawing with the compiled-in font; nullptr with error set when no window can be
// opened on this display. The audio service is dropped on failure.
std::unique_ptr<SdlWindowPlatform> makeSdlWindowPlatform(std::unique_ptr<AudioService> audio, std::string& error);
