/*
 * The web page's platform: page keys kept as held and pressed-since-last-read flags, cells
 * rasterized into a pixel buffer that is copied onto the canvas, the decoded music copied into the
 * page's AudioBuffer in blocks, and the heard music time read from the page once and cached. Ticks
 * are the animation frame time given to setFrameTime, less the time spent paused. setFrameTime
 * also refreshes the heard time, so every read within one frame sees the same two values.
 * PageAudio runs a VirtualAudio on the heard time, capped at the decoded frames while the worker's
 * store still grows.
 */
#include "platform/web/WebPlatform.h"

#include <emscripten.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "audio/PcmStore.h"
#include "audio/VirtualAudio.h"
#include "cells/VgaPalette.h"
#include "platform/raster/CellRaster.h"
#include "platform/raster/VgaFont.h"
#include "platform/web/PreparedMusic.h"

// Codes outside 0..255 are ignored. A press also sets pressed_, so a key pressed and released
// between two reads is still seen once.
void PageKeys::set(int code, bool down) {
    if (code < 0 || code > 255) return;
    down_[code] = down;
    if (down) pressed_[code] = true;
}

int16_t PageKeys::state(Key key) {
    const int code = keyCode(key);
    if (code < 0 || code > 255) return 0;
    const bool on = down_[code] || pressed_[code];
    // Reading clears the press flag, so a press that is no longer held shows up in one read only.
    pressed_[code] = false;
    return on ? 1 : 0;
}

namespace {

// The font is compiled in, as in the native program.
const VgaFont* pageFont() {
    return &builtInVgaFont();
}

// The VGA colours as canvas pixels: R, G, B, A bytes in memory, a little-endian word ABGR.
const uint32_t* canvasPalette() {
    static uint32_t palette[16];
    static bool made = false;
    if (!made) {
        for (int i = 0; i < 16; ++i) {
            const Rgb c = vgaRgb(i);
            // For example r=1, g=2, b=3 gives 0xFF030201: bytes 01 02 03 FF in memory, the RGBA
            // order ImageData expects.
            palette[i] = 0xFF000000u | (uint32_t{c.b} << 16) | (uint32_t{c.g} << 8) | c.r;
        }
        made = true;
    }
    return palette;
}

}  // namespace

CanvasPresenter::CanvasPresenter() : pixels_(new uint32_t[kRasterWidth * kRasterHeight]) {}

void CanvasPresenter::present(FrameView cells) {
    const VgaFont* font = pageFont();
    if (font == nullptr) return;
    // The calm filter is passed clockMs, so the caller must keep clockMs current for its flash
    // counting.
    const uint16_t* shown = calm ? calm_.filter(cells.data(), kScreenCells, clockMs) : cells.data();
    rasterizeCells(shown, *font, canvasPalette(), pixels_.get(), kRasterWidth, 1);
    EM_ASM(
        {
            const canvas = Module.salspuraCanvas;
            const context = canvas.getContext('2d');
            const bytes = new Uint8ClampedArray(HEAPU8.buffer, $0, $1 * $2 * 4);
            context.putImageData(new ImageData(bytes, $1, $2), 0, 0);
        },
        pixels_.get(), kRasterWidth, kRasterHeight);
    if (presented) presented();
}

void playOnPage(const PcmStore* pcm, int32_t startMs) {
    if (pcm == nullptr) return;
    const int64_t frames = pcm->frames();
    // Without an AudioContext the show still runs, silent, on the page's clock.
    // 0: no sound; 1: a new buffer to fill; 2: the page's buffer already holds these samples.
    const int buffer =
        EM_ASM_INT({ return Module.salspuraSound.begin($0, $1); }, static_cast<int>(frames), PcmStore::kRate);
    // Only a reply of 1 copies the samples; for 0 and 2 the loop is skipped but the sound is still
    // started below.
    const bool audible = buffer == 1;
    constexpr int64_t kBlock = 1 << 16;
    std::vector<int16_t> block(kBlock * PcmStore::kChannels);
    std::vector<float> left(kBlock);
    std::vector<float> right(kBlock);
    // Blocks of 65,536 frames: 10,000,000 frames take 153 blocks, the last holding 38,528.
    // Dividing by 32768 maps −32768..32767 onto −1.0 up to just under 1.0.
    for (int64_t at = 0; audible && at < frames; at += kBlock) {
        const int64_t n = std::min(kBlock, frames - at);
        pcm->read(at, n, block.data());
        for (int64_t i = 0; i < n; ++i) {
            left[i] = static_cast<float>(block[2 * i]) / 32768.0f;
            right[i] = static_cast<float>(block[2 * i + 1]) / 32768.0f;
        }
        EM_ASM(
            {
                const buffer = Module.salspuraSound.buffer;
                buffer.copyToChannel(HEAPF32.subarray($0 >> 2, ($0 >> 2) + $3), 0, $2);
                buffer.copyToChannel(HEAPF32.subarray($1 >> 2, ($1 >> 2) + $3), 1, $2);
            },
            left.data(), right.data(), static_cast<int>(at), static_cast<int>(n));
    }
    EM_ASM({ Module.salspuraSound.start($0); }, startMs);
}

namespace {
// −1 means not yet read since start-up or forgetHeardMs; pageHeardMs then reads it fresh.
int64_t heardNow = -1;
}

void refreshHeardMs() {
    heardNow = static_cast<int64_t>(EM_ASM_DOUBLE({ return Module.salspuraSound.heardMs(); }));
}

void forgetHeardMs() {
    heardNow = -1;
}

int64_t pageHeardMs() {
    if (heardNow < 0) refreshHeardMs();
    return heardNow;
}

void stopPageSound() {
    EM_ASM({ Module.salspuraSound.stop(); });
}

// The music as decoded offline, on the clock of what the page plays; play() starts the sound.
// While the page's worker still decodes, the heard time goes no further than the frames decoded
// so far (the page's sound stalls there too), so nothing here waits for the decoder.
class WebPlatform::PageAudio : public AudioService {
public:
    explicit PageAudio(int32_t startMs) : startMs_(startMs), decoded_([] { return heardSoFar(); }) {}
    bool open(const std::string& path) override { return decoded_.open(path); }
    void play() override {
        decoded_.play();
        // A growing store's sound is already on the page, in parts as the worker sent them.
        if (growingMusicFrames() >= 0) {
            EM_ASM({ Module.salspuraSound.start($0); }, startMs_);
        } else {
            playOnPage(decoded_.samples(), startMs_);
        }
    }
    void close() override {
        stopPageSound();
        decoded_.close();
    }
    void setVolume(int volume) override {
        EM_ASM({ Module.salspuraSound.volume($0 / 255); }, volume);
    }
    int32_t lengthBytes() override { return decoded_.lengthBytes(); }
    bool lengthKnown() override { return decoded_.lengthKnown(); }
    int32_t positionBytes() override { return decoded_.positionBytes(); }
    int32_t positionMs() override { return decoded_.positionMs(); }
    void spectrum(float out[kSpectrumSize]) override { decoded_.spectrum(out); }
    std::string failureReason() override { return decoded_.failureReason(); }

private:
    static int64_t heardSoFar() {
        const int64_t heard = pageHeardMs();
        const int64_t frames = growingMusicFrames();
        // With 441,000 frames decoded at 44,100 Hz, the heard time is capped at 10,000 ms until
        // more frames arrive.
        return frames < 0 ? heard : std::min(heard, frames * 1000 / PcmStore::kRate);
    }

    int32_t startMs_;
    VirtualAudio decoded_;
};

WebPlatform::WebPlatform(PageKeys& keys, int32_t startMs) : keys_(keys), audio_(std::make_unique<PageAudio>(startMs)) {}

WebPlatform::~WebPlatform() = default;

void WebPlatform::setFrameTime(double nowMs) {
    frameNow_ = nowMs;
    refreshHeardMs();
}

uint32_t WebPlatform::tickCount() {
    // A pause running wins, then the frame time, then the live clock. Subtracting pausedTotal_
    // lets the ticks carry on from where the pause froze them.
    const double now = pausedSince_ >= 0.0 ? pausedSince_ : frameNow_ >= 0.0 ? frameNow_ : emscripten_get_now();
    return static_cast<uint32_t>(static_cast<uint64_t>(now - pausedTotal_));
}

void WebPlatform::setPaused(bool paused) {
    // Asking for the state already in force does nothing, so a repeated pause does not restart the
    // pause.
    if (paused == (pausedSince_ >= 0.0)) return;
    const double now = emscripten_get_now();
    if (paused) {
        // The pause begins at the frame time, so the ticks freeze at the value the current frame
        // already read.
        pausedSince_ = frameNow_ >= 0.0 ? frameNow_ : now;
    } else {
        // After resuming, the ticks equal pausedSince_ less the earlier pausedTotal_, which is the
        // frozen value. They move on from there at the next setFrameTime.
        pausedTotal_ += now - pausedSince_;
        frameNow_ = now;
        pausedSince_ = -1.0;
    }
}

int64_t WebPlatform::calendarSeconds() {
    return static_cast<int64_t>(std::time(nullptr));
}

void WebPlatform::notify(const std::string& text, const std::string& caption) {
    // The page shows "caption: text"; the caption is passed first.
    EM_ASM({ Module.salspuraNotice(UTF8ToString($0) + ': ' + UTF8ToString($1)); }, caption.c_str(), text.c_str());
}

AudioService& WebPlatform::audio() {
    return *audio_;
}
