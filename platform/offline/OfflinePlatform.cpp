/*
 * Implements the offline Platform around a virtual clock that beginFrame moves, keys from
 * hand-held overrides and the KeyScript, and two nested adapters that write back into the owning
 * OfflinePlatform. FramePresenter counts frames and passes each to the handler, or copies it into
 * lastFrame_ when there is none. RecordingAudio wraps the stream built on virtualMusicMs and
 * copies each spectrum it returns into spectrum_, which beginFrame zeroes, so frameSpectrum shows
 * only what the current frame read.
 */
#include "platform/offline/OfflinePlatform.h"

#include <cstdio>
#include <cstring>

class OfflinePlatform::FramePresenter : public Presenter {
public:
    explicit FramePresenter(OfflinePlatform& owner) : owner_(owner) {}
    void open(bool fullScreen) override {
        owner_.opened_ = true;
        owner_.openedFullScreen_ = fullScreen;
    }
    void present(FrameView cells) override {
        ++owner_.presented_;
        // With a handler set, lastFrame_ is not updated and keeps whatever it held before.
        if (owner_.handler_)
            owner_.handler_(cells);
        else
            std::memcpy(owner_.lastFrame_, cells.data(), sizeof(owner_.lastFrame_));
    }

private:
    OfflinePlatform& owner_;
};

// Passes everything to the real stream and keeps a copy of each spectrum the show reads.
class OfflinePlatform::RecordingAudio : public AudioService {
public:
    RecordingAudio(OfflinePlatform& owner, std::unique_ptr<AudioService> inner)
        : owner_(owner), inner_(std::move(inner)) {}
    bool open(const std::string& path) override { return inner_->open(path); }
    void play() override { inner_->play(); }
    void close() override { inner_->close(); }
    void setVolume(int volume) override { inner_->setVolume(volume); }
    int32_t lengthBytes() override { return inner_->lengthBytes(); }
    bool lengthKnown() override { return inner_->lengthKnown(); }
    int32_t positionBytes() override { return inner_->positionBytes(); }
    int32_t positionMs() override { return inner_->positionMs(); }
    void spectrum(float out[kSpectrumSize]) override {
        inner_->spectrum(out);
        // Copied after the inner call, so frameSpectrum holds exactly the values the show
        // received.
        std::memcpy(owner_.spectrum_, out, sizeof(float) * kSpectrumSize);
    }
    std::string failureReason() override { return inner_->failureReason(); }

private:
    OfflinePlatform& owner_;
    std::unique_ptr<AudioService> inner_;
};

OfflinePlatform::OfflinePlatform(uint32_t tick0, int64_t calendarSeconds, KeyScript keys,
                                 const AudioFactory& audioFactory)
    : tick0_(tick0), tick_(tick0), calendar_(calendarSeconds), keys_(std::move(keys)) {
    presenter_ = std::make_unique<FramePresenter>(*this);
    // The lambda reads musicMs_ on each call, so the stream follows beginFrame and setMusicMs
    // without being told.
    audio_ = std::make_unique<RecordingAudio>(*this, audioFactory([this] { return virtualMusicMs(); }));
}

OfflinePlatform::~OfflinePlatform() = default;

void OfflinePlatform::beginFrame(int64_t k) {
    frame_ = k;
    // Before frame 0 the clock reads as during set-up.
    tick_ = k < 0 ? tick0_ : tick0_ + static_cast<uint32_t>(static_cast<uint64_t>(k) * 20u);
    // This also overrides any setMusicMs value from before.
    musicMs_ = k < 0 ? 0 : 20 * k;
    std::memset(spectrum_, 0, sizeof(spectrum_));
}

// Returns the current tick, then moves it on: with step 5 the reads give 1000, 1005, 1010.
uint32_t OfflinePlatform::tickCount() {
    const uint32_t now = tick_;
    tick_ += tickStep_;
    return now;
}

// Held keys win over the script, even before frame 0.
int16_t OfflinePlatform::keyState(Key key) {
    if (!held_.empty()) {
        const auto it = held_.find(key);
        if (it != held_.end()) return it->second;
    }
    if (frame_ < 0) return 0;
    // frame_ starts at -1, so no scripted key is down during set-up.
    return keys_.isDown(key, frame_) ? static_cast<int16_t>(0x8001) : 0;
}

void OfflinePlatform::sleepMs(uint32_t ms) {
    if (waitsMoveClock_) tick_ += ms;
}

void OfflinePlatform::waitUntilAfter(uint32_t tick) {
    // Wrap-safe: "not yet past" is a non-positive signed distance.
    if (waitsMoveClock_ && static_cast<int32_t>(tick_ - tick) <= 0) tick_ = tick + 1;
}

void OfflinePlatform::notify(const std::string& text, const std::string& caption) {
    // notice_ keeps only the latest; notices_ keeps every one.
    notice_ = caption + ": " + text;
    notices_.push_back(notice_);
}

Presenter& OfflinePlatform::presenter() {
    return *presenter_;
}

AudioService& OfflinePlatform::audio() {
    return *audio_;
}
