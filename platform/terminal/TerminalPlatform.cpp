#include "platform/terminal/TerminalPlatform.h"

#include <cstdlib>
#include <ctime>

#include "platform/terminal/TerminalSession.h"

TerminalPlatform::TerminalPlatform(std::unique_ptr<AudioService> audio, const TerminalSetup& setup)
    : audio_(std::move(audio)), session_(std::make_unique<TerminalSession>(setup)) {}

TerminalPlatform::~TerminalPlatform() = default;

uint32_t TerminalPlatform::tickCount() { return session_->tickCount(); }

int16_t TerminalPlatform::keyState(int key) { return session_->keyState(key); }

void TerminalPlatform::sleepMs(uint32_t ms) { session_->sleepMs(ms); }

void TerminalPlatform::waitUntilAfter(uint32_t tick) { session_->waitUntilAfter(tick); }

int64_t TerminalPlatform::calendarSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

Answer TerminalPlatform::ask(const std::string& text, const std::string& caption) {
    return session_->ask(text, caption);
}

void TerminalPlatform::notify(const std::string& text, const std::string& caption) {
    session_->notify(text, caption);
}

Presenter& TerminalPlatform::presenter() { return session_->screen; }

AudioService& TerminalPlatform::audio() { return *audio_; }

void TerminalPlatform::restore() { session_->restore(); }

int TerminalPlatform::pendingSignal() const { return session_->pendingSignal(); }

std::unique_ptr<TerminalPlatform> makeTerminalPlatform(std::unique_ptr<AudioService> audio) {
    TerminalSetup setup;
    const char* colourTerm = std::getenv("COLORTERM");
    if (colourTerm != nullptr) setup.colourTerm = colourTerm;
    return makeTerminalPlatform(std::move(audio), setup);
}

std::unique_ptr<TerminalPlatform> makeTerminalPlatform(std::unique_ptr<AudioService> audio,
                                                       const TerminalSetup& setup) {
    return std::make_unique<TerminalPlatform>(std::move(audio), setup);
}
