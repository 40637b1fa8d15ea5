// The music services of the WebAssembly builds: only the virtual-clock stream exists here (the
// page drives it with the clock of what the browser plays); a sound device is the page's.
#include "audio/AudioFactory.h"

#include "audio/VirtualAudio.h"

std::unique_ptr<AudioService> makeVirtualAudio(std::function<int64_t()> virtualMs) {
    return std::make_unique<VirtualAudio>(std::move(virtualMs));
}

std::string audioSilenceReason(const AudioService&) {
    return std::string();
}

void setAudioStartMs(AudioService&, int32_t) {}
