/*
 * Builds the two AudioService kinds and reaches the live stream's extras through dynamic_cast. A
 * caller holding any other AudioService gets an empty silence reason, and setting the start time
 * does nothing.
 */
#include "audio/AudioFactory.h"

#include "audio/DeviceAudio.h"
#include "audio/VirtualAudio.h"

std::unique_ptr<AudioService> makeDeviceAudio(bool mute, std::function<uint32_t()> monotonicMs) {
    return std::make_unique<DeviceAudio>(mute, std::move(monotonicMs));
}

std::unique_ptr<AudioService> makeVirtualAudio(std::function<int64_t()> virtualMs) {
    return std::make_unique<VirtualAudio>(std::move(virtualMs));
}

std::string audioSilenceReason(const AudioService& audio) {
    const DeviceAudio* live = dynamic_cast<const DeviceAudio*>(&audio);
    return live != nullptr ? live->silenceReason : std::string();
}

void setAudioStartMs(AudioService& audio, int32_t ms) {
    DeviceAudio* live = dynamic_cast<DeviceAudio*>(&audio);
    if (live != nullptr) live->startAt(ms);
}
