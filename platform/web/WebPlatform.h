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
// - ticks: the animation frame's time (performance.now() in ms), read once a frame: the show asks
//   for the tick many times a frame (the fire asks for every heat value), and a call out to
//   JavaScript each time cost more than the scene; the music time is likewise read once a frame.
//   Frames are paced by requestAnimationFrame at the 20 ms slots (the page's loop runs a frame
//   once its slot has begun, at most one a display frame);
// - calm mode: the presented cells pass through CalmFilter (dimmed, few flashes).
// LIMITATIONS:
// - Nothing here can block: sleepMs and waitUntilAfter return at once (the start delay is not
//   offered, and the loop, not the wait, keeps the slots).
// - The start-up question is answered No without asking (the page has a full-screen button);
//   notices go to the page as text.
// - A display slower than 50 Hz shows fewer frames than the show draws; a hidden tab gets no
//   animation frames and the show skips ahead by the music when it comes back.
// - The music is decoded by the page's worker as it downloads; the show may start on its
//   opening seconds, and while the rest is decoded the heard time stops at the last decoded
//   frame (a stall, never a wait).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "cells/CalmFilter.h"
#include "ports/Platform.h"

// The page's key board: filled from keyboard events (the page sends key codes), read by the show.
class PageKeys {
public:
    void set(int code, bool down);
    int16_t state(Key key);

private:
    bool down_[256] = {};
    bool pressed_[256] = {};
};

// Rasterizes cells to the canvas named by the page (through Module.salspuraCanvas).
class CanvasPresenter : public Presenter {
public:
    CanvasPresenter();
    void open(bool) override {}
    void present(FrameView cells) override;
    // Called after each frame is on the canvas.
    std::function<void()> presented;
    // Calm mode, and the time (ms) the filter counts flashes by.
    bool calm = false;
    uint32_t clockMs = 0;

private:
    std::unique_ptr<uint32_t[]> pixels_;
    CalmFilter calm_;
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
    int16_t keyState(Key key) override { return keys_.state(key); }
    int64_t calendarSeconds() override;
    Answer ask(const std::string&, const std::string&) override { return Answer::No; }
    void notify(const std::string& text, const std::string& caption) override;
    Presenter& presenter() override { return presenter_; }
    AudioService& audio() override;
    CanvasPresenter& canvas() { return presenter_; }
    // While paused the ticks stand still, so the flicker and the waves go on where they stopped.
    void setPaused(bool paused);
    // The time of this animation frame (performance.now() ms) and the music heard now: what the
    // show reads until the next frame.
    void setFrameTime(double nowMs);

private:
    class PageAudio;

    // ms of performance.now() spent paused, and when the pause now running began.
    double pausedTotal_ = 0.0;
    double pausedSince_ = -1.0;
    // The animation frame's time; negative until the first frame.
    double frameNow_ = -1.0;

    PageKeys& keys_;
    CanvasPresenter presenter_;
    std::unique_ptr<PageAudio> audio_;
};

class PcmStore;
// Hands the decoded music to the page's AudioBuffer and starts it at startMs into the music.
// Used by the live page and by the page's recorder clock alike.
void playOnPage(const PcmStore* pcm, int32_t startMs);
// The page's heard music time in ms since the music's start (counting from startMs), as read at
// the last refreshHeardMs() (or now, before any).
int64_t pageHeardMs();
// Reads the heard time from the page's sound once; forgetHeardMs() makes the next read fresh.
void refreshHeardMs();
void forgetHeardMs();
// Stops the page's sound.
void stopPageSound();
