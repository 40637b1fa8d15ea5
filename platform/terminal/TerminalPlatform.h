// The show on a text terminal (xterm-like or the Linux console): keys from raw input, the
// monotonic clock, the start-up question as a prompt, cells drawn as UTF-8 with ANSI or 24-bit
// colour, and the terminal given back as it was found on every way out (Escape, Ctrl+C,
// SIGTERM, SIGHUP, errors). Music comes from the audio service handed in.
#pragma once

#include <memory>
#include <string>

#include "platform/Platform.h"
#include "platform/terminal/TerminalSetup.h"

class TerminalSession;

class TerminalPlatform : public Platform {
public:
    TerminalPlatform(std::unique_ptr<AudioService> audio, const TerminalSetup& setup);
    ~TerminalPlatform() override;

    uint32_t tickCount() override;
    int16_t keyState(int key) override;
    void sleepMs(uint32_t ms) override;
    void waitUntilAfter(uint32_t tick) override;
    int64_t calendarSeconds() override;
    Answer ask(const std::string& text, const std::string& caption) override;
    // While the screen is shown the notice is held back and printed by restore().
    void notify(const std::string& text, const std::string& caption) override;
    Presenter& presenter() override;
    AudioService& audio() override;

    // Leaves the terminal as it was found (idempotent), then prints notices deferred by notify().
    void restore();
    // The signal (SIGINT/SIGTERM/SIGHUP) that asked the show to end, or 0. While one is pending,
    // keyState(KeyEscape) reads non-zero so the show's own loops end normally.
    int pendingSignal() const;

    TerminalSession& session() { return *session_; }

private:
    std::unique_ptr<AudioService> audio_;
    std::unique_ptr<TerminalSession> session_;
};

// The live terminal: standard input and output, COLORTERM from the environment, signals watched.
std::unique_ptr<TerminalPlatform> makeTerminalPlatform(std::unique_ptr<AudioService> audio);
std::unique_ptr<TerminalPlatform> makeTerminalPlatform(std::unique_ptr<AudioService> audio,
                                                       const TerminalSetup& setup);
