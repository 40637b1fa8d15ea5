// A platform for audio tests: a fixed tick, no keys, a presenter that only counts frames, and
// a scripted audio service whose play positions, byte counts and spectrum the test sets.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/Platform.h"

// Each override records that it was called and hands back values the test set beforehand, so a
// test can script what the show hears and count what it asked.
class ScriptedAudio : public AudioService {
public:
    bool open(const std::string& path) override {
        ++opens;
        openedPath = path;
        // A refused open leaves isOpen as it was, so after an earlier success failureReason still
        // returns an empty string.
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
    // Each read takes the next scripted time from the front of the queue. Once the queue is empty,
    // the last value stays in time and repeats. For example, times {289, 290} read as 289, 290,
    // 290. Setting time directly only shows once the queue is empty.
    int32_t positionMs() override {
        ++timeReads;
        if (!times.empty()) {
            time = times.front();
            times.pop_front();
        }
        return time;
    }
    void spectrum(float out[kSpectrumSize]) override {
        ++spectrumReads;
        for (int i = 0; i < kSpectrumSize; ++i) out[i] = values[i];
    }
    // The failure text is reported only while nothing is open.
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
    // Successive play positions; once used up the last one repeats.
    std::deque<int32_t> times;
    int32_t time = 0;
    float values[kSpectrumSize] = {};
};

class TestPlatform : public Platform, public Presenter {
public:
    uint32_t tickCount() override { return tick; }
    int16_t keyState(int) override { return 0; }
    void sleepMs(uint32_t ms) override { tick += ms; }
    void waitUntilAfter(uint32_t t) override {
        // Comparing the signed difference keeps this right across the 32-bit wrap. With tick 100
        // and t 100, tick becomes 101. With tick 0xFFFFFFF0 and t 5, the difference is negative,
        // so tick jumps to 6. A tick already past t is left alone.
        if (static_cast<int32_t>(tick - t) <= 0) tick = t + 1;
    }
    int64_t calendarSeconds() override { return 0; }
    Answer ask(const std::string&, const std::string&) override { return Answer::No; }
    void notify(const std::string&, const std::string&) override {}
    // The platform is its own presenter, and present only counts frames in presented.
    Presenter& presenter() override { return *this; }
    AudioService& audio() override { return *service; }
    void open(bool) override {}
    void present(const uint16_t*) override { ++presented; }

    uint32_t tick = 0;
    int presented = 0;
    // The service points at the scripted member by default, and a test may point it at another
    // AudioService.
    AudioService* service = &scripted;
    ScriptedAudio scripted;
};
