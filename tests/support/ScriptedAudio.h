// A music stream for tests whose every answer the test sets: whether open succeeds (and why
// not), length and position in bytes, successive play positions in ms (or a clock to read
// them from), and the spectrum (0..1 a bin). Calls are counted; nothing decodes or plays.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ports/Platform.h"

class ScriptedAudio : public AudioService {
public:
    // A stream that never opens: for ports under test that must be handed some music.
    static std::unique_ptr<ScriptedAudio> silent() {
        auto audio = std::make_unique<ScriptedAudio>();
        audio->openResult = false;
        audio->failure = "no music in this test";
        return audio;
    }

    bool open(const std::string& path) override {
        ++opens;
        openedPath = path;
        if (openResult) isOpen = true;
        return openResult;
    }
    void play() override { ++plays; }
    void close() override {
        ++closes;
        isOpen = false;
    }
    void setVolume(int v) override { volumes.push_back(v); }
    int32_t lengthBytes() override { return length; }
    bool lengthKnown() override { return true; }
    int32_t positionBytes() override { return position; }
    // The next scripted position; once they are used up, the clock's time if there is a clock,
    // else the last position again.
    int32_t positionMs() override {
        ++timeReads;
        if (!times.empty()) {
            time = times.front();
            times.pop_front();
        } else if (clock) {
            time = static_cast<int32_t>(clock());
        }
        return time;
    }
    void spectrum(float out[kSpectrumSize]) override {
        ++spectrumReads;
        for (int i = 0; i < kSpectrumSize; ++i) out[i] = values[i];
    }
    std::string failureReason() override { return isOpen ? std::string() : failure; }

    bool openResult = true;
    std::string failure = "test.mp3: holds no MPEG audio";
    bool isOpen = false;
    int opens = 0;
    int plays = 0;
    int closes = 0;
    int timeReads = 0;
    int spectrumReads = 0;
    std::string openedPath;
    std::vector<int> volumes;
    int32_t length = 0;
    int32_t position = 0;
    // Successive play positions; once used up the clock (or the last one) answers.
    std::deque<int32_t> times;
    int32_t time = 0;
    std::function<int64_t()> clock;
    float values[kSpectrumSize] = {};
};
