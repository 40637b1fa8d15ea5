#include "audio/AudioFactory.h"

#include <cstdio>

namespace {

// Stand-in until the decoder lands: a stream that opens any readable file and counts time.
class ClockAudio : public AudioService {
public:
    explicit ClockAudio(std::function<int64_t()> clock) : clock_(std::move(clock)) {}
    bool open(const std::string& path) override {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (f == nullptr) return false;
        std::fclose(f);
        return true;
    }
    void play() override { start_ = clock_(); playing_ = true; }
    void close() override { playing_ = false; }
    void setVolume(int) override {}
    int32_t lengthBytes() override { return 1 << 30; }
    int32_t positionBytes() override { return playing_ ? 1 : 0; }
    int32_t positionMs() override { return playing_ ? static_cast<int32_t>(clock_() - start_) : 0; }
    void spectrum(float out[kSpectrumSize]) override {
        for (int i = 0; i < kSpectrumSize; ++i) out[i] = 0.0f;
    }

private:
    std::function<int64_t()> clock_;
    int64_t start_ = 0;
    bool playing_ = false;
};

}  // namespace

std::unique_ptr<AudioService> makeDeviceAudio(bool, std::function<uint32_t()> monotonicMs) {
    return std::make_unique<ClockAudio>([monotonicMs] { return static_cast<int64_t>(monotonicMs()); });
}

std::unique_ptr<AudioService> makeVirtualAudio(std::function<int64_t()> virtualMs) {
    auto audio = std::make_unique<ClockAudio>(std::move(virtualMs));
    return audio;
}

std::string audioSilenceReason(const AudioService&) { return "no audio layer yet"; }
