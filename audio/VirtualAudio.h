// The offline music stream: the file decoded ahead on a worker thread while the show renders,
// and a play position that is the virtual music time clamped to 0..duration. Every answer is
// the one a whole decode before the first frame would give: a question about music not yet
// decoded waits for the decoder (the duration, for one, is known only at the end of the
// file). Same input, same positions, same spectrum, on every run and every machine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "audio/DecodeAhead.h"
#include "audio/SpectrumAnalyser.h"
#include "ports/AudioService.h"

class VirtualAudio : public AudioService {
public:
    explicit VirtualAudio(std::function<int64_t()> virtualMs);

    bool open(const std::string& path) override;
    void play() override;
    void close() override;
    void setVolume(int volume) override;
    // Waits for the whole file to be decoded.
    int32_t lengthBytes() override;
    bool lengthKnown() override { return decoding.store() == nullptr || decoding.store()->finished(); }
    int32_t positionBytes() override;
    int32_t positionMs() override;
    void spectrum(float out[kSpectrumSize]) override;
    std::string failureReason() override { return failure; }

    // The whole decoded music (waits for the decoder), null before open.
    const PcmStore* samples() const;

private:
    int64_t heardMs();

    std::function<int64_t()> virtualMs;
    DecodeAhead decoding;
    bool playing = false;
    std::string failure;
    SpectrumAnalyser analyser;
};
