#include "audio/VirtualAudio.h"

#include <algorithm>
#include <vector>

#include "audio/Mp3Decoder.h"

namespace {
constexpr int64_t kDecodeFrames = 4096;
}

VirtualAudio::VirtualAudio(std::function<int64_t()> virtualMs_) : virtualMs(std::move(virtualMs_)) {}

bool VirtualAudio::open(const std::string& path) {
    close();
    Mp3Decoder decoder;
    if (!decoder.open(path, nullptr)) return false;
    auto store = std::make_unique<PcmStore>();
    std::vector<int16_t> buffer(kDecodeFrames * 2);
    for (;;) {
        const int64_t got = decoder.decode(buffer.data(), kDecodeFrames);
        if (got <= 0 || store->append(buffer.data(), got) < got) break;
    }
    store->finish();
    if (store->frames() == 0) return false;
    pcm = std::move(store);
    return true;
}

void VirtualAudio::play() { playing = pcm != nullptr; }

void VirtualAudio::close() {
    pcm.reset();
    playing = false;
}

void VirtualAudio::setVolume(int) {}

int64_t VirtualAudio::durationMs() const { return pcm ? pcm->frames() * 1000 / PcmStore::kRate : 0; }

int64_t VirtualAudio::heardMs() {
    if (!playing) return 0;
    return std::clamp<int64_t>(virtualMs(), 0, durationMs());
}

int32_t VirtualAudio::lengthBytes() {
    return pcm ? static_cast<int32_t>(pcm->frames() * PcmStore::kBytesPerFrame) : 0;
}

int32_t VirtualAudio::positionBytes() {
    const int64_t frame = std::min(heardMs() * PcmStore::kRate / 1000, pcm ? pcm->frames() : 0);
    return static_cast<int32_t>(frame * PcmStore::kBytesPerFrame);
}

int32_t VirtualAudio::positionMs() { return static_cast<int32_t>(heardMs()); }

void VirtualAudio::spectrum(float out[kSpectrumSize]) {
    if (!pcm) {
        std::fill(out, out + kSpectrumSize, 0.0f);
        return;
    }
    analyser.compute(*pcm, heardMs() * PcmStore::kRate / 1000, out);
}
