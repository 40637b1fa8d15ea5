#include "audio/DeviceAudio.h"

#include <algorithm>
#include <chrono>

namespace {

int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

DeviceAudio::DeviceAudio(bool mute_, std::function<uint32_t()> monotonicMs_)
    : mute(mute_), monotonicMs(std::move(monotonicMs_)) {}

DeviceAudio::~DeviceAudio() {
    close();
}

bool DeviceAudio::open(const std::string& path) {
    close();
    std::string why;
    // The first frames are decoded here, so a file that only looks like MP3 is refused now;
    // the rest is decoded on the worker while the show starts.
    if (!decoding.start(path, &why)) {
        failure = path + ": " + why;
        return false;
    }
    pcm = decoding.store();
    mode = Mode::Opened;
    lastHeard = 0;
    return true;
}

void DeviceAudio::play() {
    if (mode != Mode::Opened) return;
    silenceReason.clear();
    reopened = false;
    const int64_t from = startFrame;
    lastHeard = from;
    if (mute) {
        goSilent(from, "sound is muted");
        return;
    }
    std::string why;
    if (!startDevice(from, &why)) goSilent(from, "no sound device (" + why + ")");
}

bool DeviceAudio::startDevice(int64_t fromFrame, std::string* why) {
    if (!output.open(&DeviceAudio::fillFromStream, this, why)) return false;
    cursor.store(fromFrame);
    // SDL asks for a buffer when the device has room for one: what it gets now is heard after
    // the buffer already queued ahead of it.
    clock.reset(fromFrame, output.bufferFrames());
    mode = Mode::Device;
    output.start();
    return true;
}

void DeviceAudio::goSilent(int64_t fromFrame, const std::string& why) {
    output.close();
    silentFrom = fromFrame;
    silentSinceMs = monotonicMs();
    silenceReason = why;
    mode = Mode::Silent;
}

void DeviceAudio::fillFromStream(void* self, int16_t* out, int frameCount) {
    DeviceAudio* audio = static_cast<DeviceAudio*>(self);
    const int64_t now = steadyNs();
    const int64_t at = audio->cursor.load(std::memory_order_relaxed);
    // Only frames already decoded are handed out; a decoder behind the device gives silence
    // and the position waits for it.
    const int64_t available = std::clamp<int64_t>(audio->pcm->frames() - at, 0, frameCount);
    audio->pcm->read(at, available, out);
    std::fill(out + available * 2, out + int64_t{frameCount} * 2, int16_t{0});
    const int v = audio->volume.load(std::memory_order_relaxed);
    if (v != 255) {
        for (int i = 0; i < frameCount * 2; ++i) out[i] = static_cast<int16_t>(out[i] * v / 255);
    }
    audio->clock.callback(at, static_cast<int>(available), frameCount, now);
    audio->cursor.store(at + available, std::memory_order_relaxed);
}

void DeviceAudio::close() {
    // The device first: no callback may read the samples once they are dropped.
    output.close();
    decoding.stop();
    pcm = nullptr;
    failure.clear();
    mode = Mode::Idle;
    lastHeard = 0;
}

void DeviceAudio::startAt(int32_t ms) {
    startFrame = std::max<int64_t>(0, int64_t{ms} * PcmStore::kRate / 1000);
}

void DeviceAudio::pause() {
    if (mode != Mode::Device && mode != Mode::Silent) return;
    const int64_t frame = heardFrame();
    pausedOnDevice = mode == Mode::Device;
    // No callback may run while paused: the device's clock would move on without the stream.
    output.close();
    lastHeard = frame;
    mode = Mode::Paused;
}

void DeviceAudio::resume() {
    if (mode != Mode::Paused) return;
    const int64_t from = lastHeard;
    std::string why;
    if (pausedOnDevice) {
        if (!startDevice(from, &why)) goSilent(from, "the sound device could not be opened again (" + why + ")");
    } else {
        silentFrom = from;
        silentSinceMs = monotonicMs();
        mode = Mode::Silent;
    }
}

void DeviceAudio::seekMs(int32_t ms) {
    const int64_t frame = std::max<int64_t>(0, int64_t{ms} * PcmStore::kRate / 1000);
    switch (mode) {
        case Mode::Idle:
            return;
        case Mode::Opened:
            startFrame = frame;
            return;
        case Mode::Paused:
            lastHeard = frame;
            return;
        case Mode::Silent:
            silentFrom = frame;
            silentSinceMs = monotonicMs();
            lastHeard = frame;
            return;
        case Mode::Device: {
            output.close();
            lastHeard = frame;
            std::string why;
            if (!startDevice(frame, &why)) goSilent(frame, "the sound device could not be opened again (" + why + ")");
            return;
        }
    }
}

void DeviceAudio::setVolume(int v) {
    volume.store(std::clamp(v, 0, 255));
}

int64_t DeviceAudio::heardFrame() {
    if (mode == Mode::Idle || mode == Mode::Opened) return 0;
    if (mode == Mode::Paused) {
        if (pcm->finished()) lastHeard = std::min(lastHeard, pcm->frames());
        return lastHeard;
    }
    if (mode == Mode::Device && output.lost()) {
        const int64_t heard = clock.heard(steadyNs(), pcm->frames());
        output.close();
        std::string why;
        // One new try (another device, a restarted sound server); then the show goes on silent.
        if (reopened || !startDevice(heard, &why)) {
            goSilent(heard, why.empty() ? "the sound device was lost"
                                        : "the sound device was lost and could not be opened again (" + why + ")");
        }
        reopened = true;
    }
    int64_t frame = 0;
    if (mode == Mode::Device) {
        frame = clock.heard(steadyNs(), pcm->frames());
    } else {
        const uint32_t elapsedMs = monotonicMs() - silentSinceMs;
        // Like a device, silence cannot play what is not decoded yet: the position holds at the
        // last decoded frame, which at the end of the file is the end of the music.
        frame = std::min(silentFrom + int64_t{elapsedMs} * PcmStore::kRate / 1000, pcm->frames());
    }
    lastHeard = std::max(lastHeard, frame);
    // A start past the end of the music holds at its end.
    if (pcm->finished()) lastHeard = std::min(lastHeard, pcm->frames());
    return lastHeard;
}

int32_t DeviceAudio::lengthBytes() {
    if (pcm == nullptr) return 0;
    return static_cast<int32_t>(pcm->waitFinished() * PcmStore::kBytesPerFrame);
}

int32_t DeviceAudio::positionBytes() {
    return static_cast<int32_t>(heardFrame() * PcmStore::kBytesPerFrame);
}

int32_t DeviceAudio::positionMs() {
    return static_cast<int32_t>(heardFrame() * 1000 / PcmStore::kRate);
}

void DeviceAudio::spectrum(float out[kSpectrumSize]) {
    if (pcm == nullptr) {
        std::fill(out, out + kSpectrumSize, 0.0f);
        return;
    }
    analyser.compute(*pcm, heardFrame(), out);
}
