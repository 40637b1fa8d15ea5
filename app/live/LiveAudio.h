// The port's music stream as the live show plays it, with the viewer's hand on it: a volume
// (0-100 %, scaling the show's own 0-255) and mute, a pause that holds the position, and
// restarts that reuse the decoded stream. A show started afresh closes and opens the same file
// again; here that becomes a seek, so the file is not decoded again and a late start needs no
// wait. The stream is really closed by finish() or the destructor.
#pragma once

#include <cstdint>
#include <string>

#include "ports/Platform.h"

class LiveAudio : public AudioService {
public:
    LiveAudio(AudioService& device, int volumePercent) : device_(device), viewerVolume_(volumePercent) {}
    ~LiveAudio() override { finish(); }
    LiveAudio(const LiveAudio&) = delete;
    LiveAudio& operator=(const LiveAudio&) = delete;

    bool open(const std::string& path) override;
    // Plays from the start set by startAt(); held paused while the viewer's pause is on.
    void play() override;
    // Keeps the stream for the next open of the same file, silent (paused) until then.
    void close() override;
    // The show's volume, 0..255; what is heard is scaled by the viewer's volume.
    void setVolume(int volume) override;
    int32_t lengthBytes() override { return device_.lengthBytes(); }
    bool lengthKnown() override { return device_.lengthKnown(); }
    int32_t positionBytes() override { return device_.positionBytes(); }
    int32_t positionMs() override { return device_.positionMs(); }
    void spectrum(float out[kSpectrumSize]) override { device_.spectrum(out); }
    std::string failureReason() override { return device_.failureReason(); }
    void pause() override;
    void resume() override;
    void seekMs(int32_t ms) override { device_.seekMs(ms); }

    // Where the next play() starts, in ms into the music.
    void startAt(int32_t ms) { startMs_ = ms; }
    // The viewer's volume in percent, clamped to 0..100.
    void setViewerVolume(int percent);
    int viewerVolume() const { return viewerVolume_; }
    void setMuted(bool muted);
    bool muted() const { return muted_; }
    bool paused() const { return paused_; }
    // Closes the stream for good.
    void finish();

private:
    void applyVolume();

    AudioService& device_;
    int viewerVolume_;
    bool muted_ = false;
    int showVolume_ = 255;
    int32_t startMs_ = 0;
    bool paused_ = false;
    // A stream is open on the device; kept_: the show has closed it, it waits for reuse.
    bool open_ = false;
    bool kept_ = false;
    bool reused_ = false;
    std::string path_;
};
