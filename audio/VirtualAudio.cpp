#include "audio/VirtualAudio.h"

#include <algorithm>

VirtualAudio::VirtualAudio(std::function<int64_t()> virtualMs_) : virtualMs(std::move(virtualMs_)) {}

bool VirtualAudio::open(const std::string& path) {
    close();
    std::string why;
    if (!decoding.start(path, &why)) {
        failure = path + ": " + why;
        return false;
    }
    return true;
}

void VirtualAudio::play() {
    playing = decoding.store() != nullptr;
}

void VirtualAudio::close() {
    decoding.stop();
    playing = false;
    failure.clear();
}

void VirtualAudio::setVolume(int) {}

int64_t VirtualAudio::heardMs() {
    if (!playing) return 0;
    const int64_t ms = std::max<int64_t>(virtualMs(), 0);
    // ms is inside the music once the frames up to it are decoded; only the last frames of the
    // file tell how long it is, so a time past those decoded so far waits for the decoder.
    const int64_t needed = (ms * PcmStore::kRate + 999) / 1000;
    const int64_t frames = decoding.store()->waitFor(needed);
    if (frames >= needed) return ms;
    return std::min(ms, frames * 1000 / PcmStore::kRate);
}

int32_t VirtualAudio::lengthBytes() {
    const PcmStore* pcm = decoding.store();
    return pcm ? static_cast<int32_t>(pcm->waitFinished() * PcmStore::kBytesPerFrame) : 0;
}

int32_t VirtualAudio::positionBytes() {
    const PcmStore* pcm = decoding.store();
    // heardMs() has waited for every frame up to the position, so frames() cannot cut it short.
    const int64_t frame = std::min(heardMs() * PcmStore::kRate / 1000, pcm ? pcm->frames() : 0);
    return static_cast<int32_t>(frame * PcmStore::kBytesPerFrame);
}

int32_t VirtualAudio::positionMs() {
    return static_cast<int32_t>(heardMs());
}

void VirtualAudio::spectrum(float out[kSpectrumSize]) {
    const PcmStore* pcm = decoding.store();
    if (!pcm) {
        std::fill(out, out + kSpectrumSize, 0.0f);
        return;
    }
    const int64_t end = heardMs() * PcmStore::kRate / 1000;
    pcm->waitFor(end);
    analyser.compute(*pcm, end, out);
}

const PcmStore* VirtualAudio::samples() const {
    const PcmStore* pcm = decoding.store();
    if (pcm) pcm->waitFinished();
    return pcm;
}
