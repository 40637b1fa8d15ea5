// A platform for tests and benchmarks that holds everything still unless told otherwise: the
// tick and calendar seconds are fields, keys read from a held set or a per-key table, key
// queries can be logged, the presenter counts frames and keeps the last one, and the music
// never opens but reports whatever time is set. Nothing here sleeps or touches a device.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Platform.h"

// Counts frames and keeps a copy of the last one (80x50 cells, as presented).
class FixedPresenter : public Presenter {
public:
    void open(bool fullScreen) override {
        opened = true;
        openedFullScreen = fullScreen;
    }
    void present(const uint16_t* cells) override {
        std::memcpy(last, cells, sizeof(last));
        ++presented;
    }

    bool opened = false;
    bool openedFullScreen = false;
    int presented = 0;
    uint16_t last[kScreenCells] = {};
};

// Music that never opens: no bytes, a silent spectrum, and the position in ms the test sets.
class SilentAudio : public AudioService {
public:
    bool open(const std::string&) override { return false; }
    void play() override {}
    void close() override {}
    void setVolume(int) override {}
    int32_t lengthBytes() override { return 0; }
    bool lengthKnown() override { return true; }
    int32_t positionBytes() override { return 0; }
    int32_t positionMs() override { return timeMs; }
    void spectrum(float out[kSpectrumSize]) override {
        for (int i = 0; i < kSpectrumSize; ++i) out[i] = 0.0f;
    }
    std::string failureReason() override { return "no music in this test"; }

    int32_t timeMs = 0;
};

class FixedPlatform : public Platform {
public:
    // Returns tick, then moves it on by stepPerRead (0: a clock that stands still).
    uint32_t tickCount() override {
        ++tickReads;
        const uint32_t now = tick;
        tick += stepPerRead;
        return now;
    }
    // A key in the table reads its own value; otherwise a held key reads heldValue, any other 0.
    int16_t keyState(int key) override {
        if (logKeys) queries.push_back(key);
        auto it = keys.find(key);
        if (it != keys.end()) return it->second;
        return held.count(key) != 0 ? heldValue : 0;
    }
    void sleepMs(uint32_t) override {}
    void waitUntilAfter(uint32_t) override {}
    int64_t calendarSeconds() override { return calendar; }
    Answer ask(const std::string&, const std::string&) override { return answer; }
    void notify(const std::string&, const std::string&) override {}
    Presenter& presenter() override { return screen; }
    AudioService& audio() override { return music; }

    uint32_t tick = 0;
    uint32_t stepPerRead = 0;
    int64_t tickReads = 0;
    int64_t calendar = 0;
    Answer answer = Answer::None;
    std::map<int, int16_t> keys;
    std::set<int> held;
    // Down now and pressed since the last query.
    int16_t heldValue = static_cast<int16_t>(0x8001);
    // Off by default so that long benchmark runs do not grow the log.
    bool logKeys = false;
    std::vector<int> queries;
    FixedPresenter screen;
    SilentAudio music;
};
