// The live music stream: an MP3 decoded ahead on its own thread into memory and played once
// through the sound device, which only ever copies already decoded frames. Without a device,
// when muted, or when the device is lost and one reopening fails, the stream goes on silently
// with its position following the monotonic clock. Positions are of what is heard now.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "audio/Mp3Decoder.h"
#include "audio/PcmStore.h"
#include "audio/PlayClock.h"
#include "audio/SdlOutput.h"
#include "audio/SpectrumAnalyser.h"
#include "platform/Platform.h"

class DeviceAudio : public AudioService {
public:
    DeviceAudio(bool mute, std::function<uint32_t()> monotonicMs);
    ~DeviceAudio() override;

    bool open(const std::string& path) override;
    void play() override;
    void close() override;
    void setVolume(int volume) override;
    int32_t lengthBytes() override;
    int32_t positionBytes() override;
    int32_t positionMs() override;
    void spectrum(float out[kSpectrumSize]) override;

    // Where the next play() starts, in ms from the start of the music (0 unless set).
    void startAt(int32_t ms);

    // Why the stream plays silently; empty while it is heard through a device.
    std::string silenceReason;
    // Thread CPU time the decoder has spent so far, in nanoseconds.
    int64_t decodeCpuNs() const { return decoderCpu.load(std::memory_order_acquire); }
    // True once the whole file is decoded.
    bool decoded() const { return pcm && pcm->finished(); }

private:
    enum class Mode { Idle, Opened, Device, Silent };

    static void fillFromStream(void* self, int16_t* out, int frameCount);
    void decodeRest();
    int64_t heardFrame();
    void goSilent(int64_t fromFrame, const std::string& why);
    bool startDevice(int64_t fromFrame, std::string* why);

    bool mute;
    std::function<uint32_t()> monotonicMs;
    Mode mode = Mode::Idle;
    std::unique_ptr<PcmStore> pcm;
    Mp3Decoder decoder;
    std::thread decodeThread;
    std::atomic<bool> stopDecoding{false};
    std::atomic<int64_t> decoderCpu{0};
    int64_t announcedFrames = -1;

    SdlOutput output;
    PlayClock clock;
    // Next stream frame the callback hands to the device; the audio thread's own while it runs.
    std::atomic<int64_t> cursor{0};
    std::atomic<int> volume{255};
    bool reopened = false;
    int64_t startFrame = 0;

    int64_t silentFrom = 0;
    uint32_t silentSinceMs = 0;
    int64_t lastHeard = 0;

    SpectrumAnalyser analyser;
};
