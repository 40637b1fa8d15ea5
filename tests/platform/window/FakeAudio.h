// A silent stand-in for the music stream, for platform tests that only need something to own:
// it notes its own destruction so a test can check who owns it.
#pragma once

#include "ports/Platform.h"

class FakeAudio : public AudioService {
public:
    explicit FakeAudio(bool* destroyed_) : destroyed(destroyed_) {}
    ~FakeAudio() override {
        if (destroyed != nullptr) *destroyed = true;
    }
    bool open(const std::string&) override { return true; }
    void play() override {}
    void close() override {}
    void setVolume(int) override {}
    int32_t lengthBytes() override { return 0; }
    bool lengthKnown() override { return true; }
    int32_t positionBytes() override { return 0; }
    int32_t positionMs() override { return 0; }
    void spectrum(float out[kSpectrumSize]) override {
        for (int i = 0; i < kSpectrumSize; ++i) out[i] = 0.0f;
    }
    std::string failureReason() override { return {}; }

    bool* destroyed;
};
