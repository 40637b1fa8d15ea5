// The platform of the web page: the show in a browser tab, driven by the page's JavaScript
// (web/salspura-page.js), which owns the canvas, the keyboard events and the AudioContext.
// Features:
// - a canvas: every frame rasterized to the 640x400 VGA picture by the code the window and
//   the PNG frames use (platform/raster), put with putImageData and scaled by the page with
//   image-rendering: pixelated;
// - keys: the page's keyboard events as the show's virtual keys (held, or pressed since the
//   last question), Escape among them;
// - sound: the music decoded by this build's libmpg123 into the same PCM store as offline,
//   played from one AudioBuffer; the music time is what is heard now, from
//   AudioContext.currentTime less the output latency;
// - ticks: performance.now() in ms; frames are paced by requestAnimationFrame at the 20 ms
//   slots (the page's loop runs a frame once its slot has begun, at most one a display frame).
// LIMITATIONS:
// - Nothing here can block: sleepMs and waitUntilAfter return at once (the start delay is not
//   offered, and the loop, not the wait, keeps the slots).
// - The start-up question is answered No without asking (the page has a full-screen button);
//   notices go to the page as text.
// - A display slower than 50 Hz shows fewer frames than the show draws; a hidden tab gets no
//   animation frames and the show skips ahead by the music when it comes back.
// - The whole music is decoded before the first frame (no threads without pthreads here); the
//   page does it while it waits for the Start click.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Platform.h"

// The page's key board: filled from keyboard events, read by the show.
class PageKeys {
public:
    void set(int key, bool down);
    int16_t state(int key);

private:
    bool down_[256] = {};
    bool pressed_[256] = {};
};

// Rasterizes cells to the canvas named by the page (through Module.salspuraCanvas).
class CanvasPresenter : public Presenter {
public:
    CanvasPresenter();
    void open(bool) override {}
    void present(const uint16_t* cells) override;
    // Called after each frame is on the canvas.
    std::function<void()> presented;

private:
    std::unique_ptr<uint32_t[]> pixels_;
};

// The live page: real time, the page's keys, the sound of an AudioContext.
class WebPlatform : public Platform {
public:
    // startMs: where in the music the sound starts (a later scene); the music time counts from it.
    WebPlatform(PageKeys& keys, int32_t startMs);
    ~WebPlatform() override;

    uint32_t tickCount() override;
    void sleepMs(uint32_t) override {}
    void waitUntilAfter(uint32_t) override {}
    int16_t keyState(int key) override { return keys_.state(key); }
    int64_t calendarSeconds() override;
    Answer ask(const std::string&, const std::string&) override { return Answer::No; }
    void notify(const std::string& text, const std::string& caption) override;
    Presenter& presenter() override { return presenter_; }
    AudioService& audio() override;
    CanvasPresenter& canvas() { return presenter_; }
    // While paused the ticks stand still, so the flicker and the waves go on where they stopped.
    void setPaused(bool paused);

private:
    class PageAudio;

    // ms of performance.now() spent paused, and when the pause now running began.
    double pausedTotal_ = 0.0;
    double pausedSince_ = -1.0;

    PageKeys& keys_;
    CanvasPresenter presenter_;
    std::unique_ptr<PageAudio> audio_;
};

class PcmStore;
// Hands the decoded music to the page's AudioBuffer and starts it at startMs into the music.
// Used by the live page and by the page's recorder clock alike.
void playOnPage(const PcmStore* pcm, int32_t startMs);
// The page's heard music time in ms since the music's start (counting from startMs).
int64_t pageHeardMs();
// Stops the page's sound.
void stopPageSound();
