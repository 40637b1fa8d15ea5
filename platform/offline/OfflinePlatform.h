// The platform of an offline recording.
// Features:
// - a virtual clock instead of time: during set-up the tick reads tick0; in frame k it reads
//   tick0 + 20k (mod 2^32) and the music time 20k; nothing waits, so frames come as fast as
//   they can be drawn;
// - scripted keys instead of a keyboard, and a presenter that hands each frame to the recorder.
// LIMITATIONS:
// - Nobody watches: the start-up question is answered No without asking, and a notice is
//   kept for the recorder to report, not shown.
// - No real keyboard reaches the show; keys are only those of the script, and signals are the
//   recorder's business, not this platform's.
// - The music is decoded for its spectrum and position but never played aloud.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Platform.h"
#include "platform/offline/KeyScript.h"

class OfflinePlatform : public Platform {
public:
    using FrameHandler = std::function<void(const uint16_t* cells)>;

    // audioFactory receives the virtual music clock (ms) and builds the stream on it.
    OfflinePlatform(uint32_t tick0, int64_t calendarSeconds, KeyScript keys,
                    const std::function<std::unique_ptr<AudioService>(std::function<int64_t()>)>& audioFactory);
    ~OfflinePlatform() override;

    // Enters frame k; the spectrum read in the previous frame is forgotten.
    void beginFrame(int64_t k);
    int64_t frame() const { return frame_; }
    int64_t virtualMusicMs() const { return frame_ < 0 ? 0 : 20 * frame_; }
    void onPresent(FrameHandler handler) { handler_ = std::move(handler); }
    // The spectrum the show read in this frame, or zeros.
    const float* frameSpectrum() const { return spectrum_; }
    const std::string& lastNotice() const { return notice_; }

    uint32_t tickCount() override;
    int16_t keyState(int key) override;
    void sleepMs(uint32_t) override {}
    void waitUntilAfter(uint32_t) override {}
    int64_t calendarSeconds() override { return calendar_; }
    Answer ask(const std::string&, const std::string&) override { return Answer::No; }
    void notify(const std::string& text, const std::string& caption) override;
    Presenter& presenter() override;
    AudioService& audio() override;

private:
    class FramePresenter;
    class RecordingAudio;

    uint32_t tick0_;
    int64_t calendar_;
    KeyScript keys_;
    int64_t frame_ = -1;
    FrameHandler handler_;
    float spectrum_[kSpectrumSize] = {};
    std::string notice_;
    std::unique_ptr<FramePresenter> presenter_;
    std::unique_ptr<RecordingAudio> audio_;
};
