// A platform for driving the whole show in tests: the music time, tick and keys are set by
// the test, sleeps and waits are counted, notices kept, and the last presented frame stored.
#pragma once

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/Platform.h"

// Music whose time is whatever the test puts in time. open succeeds only if the file can be opened
// for reading. From then until close it reports a fixed 4096-byte position, an empty failure
// reason and a length of 1 << 30 bytes. Each spectrum read is counted and copies values.
class SetTimeAudio : public AudioService {
public:
    bool open(const std::string& path) override {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f == nullptr) return false;
        std::fclose(f);
        playing = true;
        return true;
    }
    void play() override {}
    void close() override { playing = false; }
    void setVolume(int) override {}
    int32_t lengthBytes() override { return 1 << 30; }
    bool lengthKnown() override { return true; }
    int32_t positionBytes() override { return playing ? 4096 : 0; }
    int32_t positionMs() override { return time; }
    void spectrum(float out[kSpectrumSize]) override {
        ++spectrumReads;
        std::memcpy(out, values, sizeof(values));
    }
    std::string failureReason() override { return playing ? std::string() : "the test music is not there"; }

    bool playing = false;
    int spectrumReads = 0;
    int32_t time = 0;
    float values[kSpectrumSize] = {};
};

// Time moves only through sleepMs and waitUntilAfter, so the test decides how far the show runs.
// calendarSeconds is fixed and every question is answered No.
class ShowPlatform : public Platform, public Presenter {
public:
    uint32_t tickCount() override { return tick; }
    int16_t keyState(int key) override {
        ++keyQueries[key];
        // Escape reads 1 here, not the 0x8000 of a held key, once the count of sleeps reaches
        // escapeAfterSleeps.
        if (escapeAfterSleeps >= 0 && key == KeyEscape && static_cast<int>(sleeps.size()) >= escapeAfterSleeps) {
            return 1;
        }
        return down.count(key) != 0 ? static_cast<int16_t>(0x8000) : 0;
    }
    void sleepMs(uint32_t ms) override {
        sleeps.push_back(ms);
        tick += ms;
    }
    void waitUntilAfter(uint32_t t) override {
        waits.push_back(t);
        // The signed difference keeps the comparison right across a wrap of tick. A wait never
        // blocks but leaves tick just past t: tick 1000 and t 1016 give 1017, while tick 1020
        // stays 1020.
        if (static_cast<int32_t>(tick - t) <= 0) tick = t + 1;
    }
    int64_t calendarSeconds() override { return 12345; }
    Answer ask(const std::string&, const std::string&) override { return Answer::No; }
    void notify(const std::string& text, const std::string& caption) override {
        notices.push_back(caption + ": " + text);
    }
    Presenter& presenter() override { return *this; }
    AudioService& audio() override { return music; }
    void open(bool fullScreen) override { openedFullScreen = fullScreen; }
    // Copies kScreenCells cells, so cells must hold at least that many.
    void present(const uint16_t* cells) override {
        std::memcpy(shown, cells, sizeof(shown));
        ++presented;
    }

    uint32_t tick = 1000;
    std::set<int> down;
    int keyQueries[256] = {};
    // Escape reads pressed once this many sleeps have passed (-1: never).
    int escapeAfterSleeps = -1;
    std::vector<uint32_t> sleeps;
    std::vector<uint32_t> waits;
    std::vector<std::string> notices;
    bool openedFullScreen = false;
    uint16_t shown[kScreenCells] = {};
    int presented = 0;
    SetTimeAudio music;
};
