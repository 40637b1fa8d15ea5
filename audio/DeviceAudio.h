// The live music stream: an MP3 decoded ahead on its own thread into memory and played once
// through the sound device, which only ever copies already decoded frames. Without a device,
// when muted, or when the device is lost and one reopening fails, the stream goes on silently
// with its position following the monotonic clock. Positions are of what is heard now and
// never pass what is decoded; at the end of the music they hold at its last frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "audio/DecodeAhead.h"
#include "audio/PcmStore.h"
#include "audio/PlayClock.h"
#include "audio/SdlOutput.h"
#include "audio/SpectrumAnalyser.h"
#include "ports/AudioService.h"

class DeviceAudio : public AudioService {
public:
    DeviceAudio(bool mute, std::function<uint32_t()> monotonicMs);
    ~DeviceAudio() override;

    bool open(const std::string& path) override;
    void play() override;
    void close() override;
    void setVolume(int volume) override;
    // Waits for the whole file to be decoded.
    int32_t lengthBytes() override;
    bool lengthKnown() override { return pcm == nullptr || pcm->finished(); }
    int32_t positionBytes() override;
    int32_t positionMs() override;
    void spectrum(float out[kSpectrumSize]) override;
    std::string failureReason() override { return failure; }
    // Pausing gives the device up and holds the position; resuming opens it again there (or
    // goes on silently when it cannot be had).
    void pause() override;
    void resume() override;
    void seekMs(int32_t ms) override;

    // Where the next play() starts, in ms from the start of the music (0 unless set).
    void startAt(int32_t ms);
    bool paused() const { return mode == Mode::Paused; }

    // Why the stream plays silently; empty while it is heard through a device.
    std::string silenceReason;
    // Thread CPU time the decoder has spent so far, in nanoseconds.
    int64_t decodeCpuNs() const { return decoding.workerCpuNs(); }
    // True once the whole file is decoded.
    bool decoded() const { return decoding.store() != nullptr && decoding.store()->finished(); }

private:
    enum class Mode { Idle, Opened, Device, Silent, Paused };

    static void fillFromStream(void* self, int16_t* out, int frameCount);
    int64_t heardFrame();
    void goSilent(int64_t fromFrame, const std::string& why);
    bool startDevice(int64_t fromFrame, std::string* why);

    bool mute;
    std::function<uint32_t()> monotonicMs;
    Mode mode = Mode::Idle;
    DecodeAhead decoding;
    // The decoded samples while a file is open; the audio thread reads them without locks.
    PcmStore* pcm = nullptr;
    std::string failure;

    SdlOutput output;
    PlayClock clock;
    // Next stream frame the callback hands to the device; the audio thread's own while it runs.
    std::atomic<int64_t> cursor{0};
    std::atomic<int> volume{255};  // 0..255
    bool reopened = false;
    int64_t startFrame = 0;

    int64_t silentFrom = 0;
    uint32_t silentSinceMs = 0;
    int64_t lastHeard = 0;
    // While paused: whether the device was playing (else the stream was silent).
    bool pausedOnDevice = false;

    SpectrumAnalyser analyser;
};
