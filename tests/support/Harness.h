// The offline platform as tests and benchmarks drive it: the clock, keys, calendar and answer
// are set by hand (see OfflinePlatform), the music is a ScriptedAudio that reads the harness's
// music time, and every read is counted: tick reads, key reads per key (optionally logged in
// order), sleeps and waits. Escape can be made to read pressed once some sleeps have passed.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/offline/OfflinePlatform.h"
#include "tests/support/ScriptedAudio.h"

class Harness : public OfflinePlatform {
public:
    // Tick 0 standing still, calendar 0, no keys, music time 0; the music opens.
    Harness() : Harness(new ScriptedAudio) {}

    uint32_t tickCount() override {
        ++tickReads;
        return OfflinePlatform::tickCount();
    }
    int16_t keyState(Key key) override {
        ++keyReads[key];
        if (logKeys) keyLog.push_back(key);
        if (key == Key::Escape && escapeAfterSleeps >= 0 && static_cast<int>(sleeps.size()) >= escapeAfterSleeps) {
            return 1;
        }
        return OfflinePlatform::keyState(key);
    }
    void sleepMs(uint32_t ms) override {
        sleeps.push_back(ms);
        OfflinePlatform::sleepMs(ms);
    }
    void waitUntilAfter(uint32_t tick) override {
        waits.push_back(tick);
        OfflinePlatform::waitUntilAfter(tick);
    }

    ScriptedAudio& music;
    int64_t tickReads = 0;
    std::map<Key, int64_t> keyReads;
    // Off by default so that long benchmark runs do not grow the log.
    bool logKeys = false;
    std::vector<Key> keyLog;
    // Escape reads pressed once this many sleeps have passed (-1: never).
    int escapeAfterSleeps = -1;
    std::vector<uint32_t> sleeps;
    std::vector<uint32_t> waits;

private:
    // The platform takes ownership of audio through its factory, which is called at once.
    explicit Harness(ScriptedAudio* audio)
        : OfflinePlatform(0, 0, KeyScript{},
                          [audio](std::function<int64_t()> clock) {
                              audio->clock = std::move(clock);
                              return std::unique_ptr<AudioService>(audio);
                          }),
          music(*audio) {}
};
