// The window platform on SDL2: the presenter is an SdlWindow, keys come from the window's
// keyboard events (Escape, F5, F6, F8, F9 and the arrows; F11 or Alt+Enter switch full screen),
// the clock is CLOCK_MONOTONIC in milliseconds and every wait keeps the window's events moving.
// Closing the window (its close button, or a quit request such as Ctrl+C in the starting
// terminal) reads as Escape held from then on. Owns the audio service handed in.
#pragma once

#include <memory>
#include <string>

#include "platform/raster/VgaFont.h"
#include "platform/window/KeyLatch.h"
#include "platform/window/SdlWindow.h"
#include "platform/window/WindowPlatform.h"

class SdlWindowPlatform : public WindowPlatform {
public:
    // Expects the SDL video subsystem to be up; the destructor takes it down again.
    SdlWindowPlatform(std::unique_ptr<AudioService> audio, const VgaFont& font);
    ~SdlWindowPlatform() override;

    uint32_t tickCount() override;
    int16_t keyState(int key) override;
    void sleepMs(uint32_t ms) override;
    void waitUntilAfter(uint32_t tick) override;
    int64_t calendarSeconds() override;
    Answer ask(const std::string& text, const std::string& caption) override;
    void notify(const std::string& text, const std::string& caption) override;
    Presenter& presenter() override { return window; }
    AudioService& audio() override { return *audio_; }
    void restore() override;

    // Handles every waiting window event.
    void pumpEvents();

    // After the audio service, so the audio outlives the window.
    std::unique_ptr<AudioService> audio_;
    VgaFont font;
    SdlWindow window;
    KeyLatch keys;
    bool closeRequested = false;
};

// The platform with the font read from fontPath; nullptr with error set when the font cannot
// be read or no window can be opened on this display.
std::unique_ptr<SdlWindowPlatform> makeSdlWindowPlatform(std::unique_ptr<AudioService> audio,
                                                         const std::string& fontPath, std::string& error);
