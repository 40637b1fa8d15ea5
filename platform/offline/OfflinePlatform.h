// The platform of an offline recording, and the harness every test and benchmark drives the
// show or one of its parts on.
// Features:
// - a virtual clock instead of time: during set-up the tick reads tick0; in frame k it reads
//   tick0 + 20k (mod 2^32) and the music time 20k; nothing waits, so frames come as fast as
//   they can be drawn;
// - the clock can also be set by hand (tick, music time, a step after every tick read), and
//   sleeps and waits can be made to move it, as a real clock would have moved;
// - scripted keys instead of a keyboard, plus keys held by hand; a fixed calendar; a fixed
//   answer to the question and the notices kept;
// - a presenter that hands each frame to the recorder, or keeps the last one when no recorder
//   takes them.
// LIMITATIONS:
// - Nobody watches: the start-up question is answered without asking (No unless set), and a
//   notice is kept for the recorder to report, not shown.
// - No real keyboard reaches the show; keys are only those of the script and those held, and
//   signals are the recorder's business, not this platform's.
// - The music is decoded for its spectrum and position but never played aloud.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ports/Platform.h"
#include "platform/offline/KeyScript.h"

class OfflinePlatform : public Platform {
public:
    using FrameHandler = std::function<void(FrameView cells)>;
    using AudioFactory = std::function<std::unique_ptr<AudioService>(std::function<int64_t()>)>;

    // audioFactory receives the virtual music clock (ms) and builds the stream on it.
    OfflinePlatform(uint32_t tick0, int64_t calendarSeconds, KeyScript keys, const AudioFactory& audioFactory);
    ~OfflinePlatform() override;

    // Enters frame k: the clock moves to frame k's tick and music time; the spectrum read in
    // the previous frame is forgotten.
    void beginFrame(int64_t k);
    int64_t frame() const { return frame_; }
    int64_t virtualMusicMs() const { return musicMs_; }
    void onPresent(FrameHandler handler) { handler_ = std::move(handler); }
    // The spectrum the show read in this frame, or zeros.
    const float* frameSpectrum() const { return spectrum_; }
    const std::string& lastNotice() const { return notice_; }

    // The clock by hand, until the next beginFrame. After each tick read the tick moves on by
    // stepPerRead ms (0: it stands still).
    void setTick(uint32_t tick) { tick_ = tick; }
    void setTickStep(uint32_t stepPerRead) { tickStep_ = stepPerRead; }
    void setMusicMs(int64_t ms) { musicMs_ = ms; }
    // When on, sleepMs moves the clock on by its ms and waitUntilAfter moves it just past its
    // tick (if not past already), as a real clock would read afterwards. Off for recordings.
    void setWaitsMoveClock(bool on) { waitsMoveClock_ = on; }
    // A held key reads value on every query, whatever the script says.
    void holdKey(Key key, int16_t value = static_cast<int16_t>(0x8001)) { held_[key] = value; }
    void releaseKey(Key key) { held_.erase(key); }
    void releaseKeys() { held_.clear(); }
    void setCalendar(int64_t seconds) { calendar_ = seconds; }
    void setAnswer(Answer answer) { answer_ = answer; }
    // Every notice, oldest first, as "caption: text".
    const std::vector<std::string>& notices() const { return notices_; }
    // Frames presented so far, and a copy of the last one (kept only when no handler is set).
    int64_t presented() const { return presented_; }
    const uint16_t* lastFrame() const { return lastFrame_; }
    bool opened() const { return opened_; }
    bool openedFullScreen() const { return openedFullScreen_; }

    uint32_t tickCount() override;
    int16_t keyState(Key key) override;
    void sleepMs(uint32_t ms) override;
    void waitUntilAfter(uint32_t tick) override;
    int64_t calendarSeconds() override { return calendar_; }
    Answer ask(const std::string&, const std::string&) override { return answer_; }
    void notify(const std::string& text, const std::string& caption) override;
    Presenter& presenter() override;
    AudioService& audio() override;

private:
    class FramePresenter;
    class RecordingAudio;

    uint32_t tick0_;
    uint32_t tick_;
    uint32_t tickStep_ = 0;
    int64_t musicMs_ = 0;
    bool waitsMoveClock_ = false;
    int64_t calendar_;
    Answer answer_ = Answer::No;
    KeyScript keys_;
    std::map<Key, int16_t> held_;
    int64_t frame_ = -1;
    FrameHandler handler_;
    float spectrum_[kSpectrumSize] = {};
    std::string notice_;
    std::vector<std::string> notices_;
    int64_t presented_ = 0;
    bool opened_ = false;
    bool openedFullScreen_ = false;
    uint16_t lastFrame_[kScreenCells] = {};
    std::unique_ptr<FramePresenter> presenter_;
    std::unique_ptr<RecordingAudio> audio_;
};
