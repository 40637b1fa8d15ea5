// The offline music stream: the whole file decoded when it is opened, on the calling thread,
// and a play position that is the virtual music time clamped to 0..duration. Same input, same
// positions, same spectrum, on every run and every machine.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "audio/PcmStore.h"
#include "audio/SpectrumAnalyser.h"
#include "platform/Platform.h"

class VirtualAudio : public AudioService {
public:
    explicit VirtualAudio(std::function<int64_t()> virtualMs);

    bool open(const std::string& path) override;
    void play() override;
    void close() override;
    void setVolume(int volume) override;
    int32_t lengthBytes() override;
    int32_t positionBytes() override;
    int32_t positionMs() override;
    void spectrum(float out[kSpectrumSize]) override;

    // The decoded music, empty before open.
    const PcmStore* samples() const { return pcm.get(); }

private:
    int64_t durationMs() const;
    int64_t heardMs();

    std::function<int64_t()> virtualMs;
    std::unique_ptr<PcmStore> pcm;
    bool playing = false;
    SpectrumAnalyser analyser;
};
