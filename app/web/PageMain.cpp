// The web page's module (salspura.js + salspura.wasm): the show set up on the page's data and
// run one frame per 20 ms slot from requestAnimationFrame, until Escape. Two clocks: live (the
// music heard and performance.now, as a live port) or the recorder's (frame k at music time
// 20k and tick 20k, the seed 0, as `salspura --record` draws it), which the page's test uses
// to compare the canvas with the native program's pictures.
// The live clock has the native viewer's controls: pause, seeks and scene keys (which start
// the show afresh at the target, as the native program does), Home, and the display line's
// text, which the page lays over the canvas. Calm mode filters what reaches the canvas.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/DataLookup.h"
#include "app/Demo.h"
#include "app/SceneNames.h"
#include "app/live/HudLine.h"
#include "app/live/SceneSkip.h"
#include "audio/AudioFactory.h"
#include "audio/MusicLength.h"
#include "audio/MusicPlayer.h"
#include "audio/VirtualAudio.h"
#include "images/PictureManifest.h"
#include "platform/offline/OfflinePlatform.h"
#include "platform/web/PreparedMusic.h"
#include "platform/web/WebPlatform.h"

namespace {

constexpr const char* kDataDir = "/data";
// A second "scene start" within this many ms goes to the scene before, as natively.
constexpr double kQuickRepeatMs = 1500.0;
constexpr int kMsPerBeat = 300;
constexpr int kBeatOffsetMs = -10;

// What outlives one show: the keys, calm mode, and the page's own count of frames shown.
PageKeys pageKeys;
bool calmOn = false;
int64_t presented = 0;

// Everything of one show. The live clock makes a new one for each seek.
struct PageShow {
    bool recorderClock = false;
    std::unique_ptr<WebPlatform> live;
    std::unique_ptr<OfflinePlatform> offline;
    VirtualAudio* offlineMusic = nullptr;
    // The recorder clock's canvas (the live platform has its own).
    CanvasPresenter canvas;
    std::unique_ptr<MusicPlayer> music;
    std::unique_ptr<Demo> demo;
    // Recorder clock: the next frame to run, the first one shown, and when it was shown.
    int64_t frame = 0;
    int64_t firstShown = 0;
    double shownSince = 0.0;
    bool stopped = false;
    bool paused = false;
    // A frame has been drawn since the show was built.
    bool drawn = false;
    // Live clock: the music time the show started at and the tick then, for the audio offset.
    int32_t startMs = 0;
    uint32_t anchorTick = 0;
    // Frames shown in the second now running and in the last whole one.
    double fpsSince = 0.0;
    int fpsCount = 0;
    int fps = 0;
};

PageShow* show = nullptr;
bool loopRunning = false;
double lastSceneKeyAt = -1e9;
std::string hudMessage;

CanvasPresenter& canvasOf(PageShow& s) {
    return s.live ? s.live->canvas() : s.canvas;
}

void reportShown(int64_t frame) {
    EM_ASM({ Module.salspuraShown($0, $1, $2); }, static_cast<double>(frame), show->music->musicTime(),
           stateNumber(show->demo->state));
}

void stopShow() {
    show->stopped = true;
    stopPageSound();
    EM_ASM({ Module.salspuraStopped(); });
}

// One animation frame of the live clock: a show frame once its slot has begun.
bool liveTick(double nowMs) {
    Demo& demo = *show->demo;
    if (pageKeys.state(Key::Escape) != 0 || pageKeys.state(Key::Q) != 0) {
        stopShow();
        return false;
    }
    // Paused: the last frame stays on the canvas and no clock the show reads moves. A show
    // started paused (a seek while paused) first draws the frame of its new place.
    if (show->paused && show->drawn) return true;
    show->live->setFrameTime(nowMs);
    if (show->paused) {
        show->drawn = true;
        show->live->canvas().clockMs = show->live->tickCount();
        demo.frame();
        reportShown(presented++);
        return true;
    }
    const uint32_t now = show->live->tickCount();
    if (static_cast<int32_t>(now - demo.nextFrameTick) <= 0) return true;
    // A hidden tab gets no animation frames: the slots it missed are dropped, not caught up.
    if (static_cast<int32_t>(now - demo.nextFrameTick) > 100) demo.nextFrameTick = now - 1;
    show->live->canvas().clockMs = now;
    demo.frame();
    show->drawn = true;
    ++show->fpsCount;
    if (nowMs - show->fpsSince >= 1000.0) {
        show->fps = show->fpsCount;
        show->fpsCount = 0;
        show->fpsSince = nowMs;
    }
    reportShown(presented++);
    return true;
}

// One animation frame of the recorder's clock: frame k is shown 20 (k - first) ms after the first.
bool recorderTick(double nowMs) {
    if (show->frame > show->firstShown &&
        nowMs - show->shownSince < 20.0 * static_cast<double>(show->frame - show->firstShown))
        return true;
    if (show->frame == show->firstShown) show->shownSince = nowMs;
    if (pageKeys.state(Key::Escape) != 0) {
        stopShow();
        return false;
    }
    show->canvas.clockMs = static_cast<uint32_t>(20 * show->frame);
    show->offline->beginFrame(show->frame);
    show->demo->frame();
    return true;
}

EM_BOOL onAnimationFrame(double nowMs, void*) {
    if (show == nullptr || show->stopped) {
        loopRunning = false;
        return EM_FALSE;
    }
    const bool goOn = show->recorderClock ? recorderTick(nowMs) : liveTick(nowMs);
    if (!goOn) loopRunning = false;
    return goOn ? EM_TRUE : EM_FALSE;
}

void runLoop() {
    if (loopRunning) return;
    loopRunning = true;
    emscripten_request_animation_frame_loop(onAnimationFrame, nullptr);
}

// A live show whose music starts at startMs (the script falls through to the scene then);
// paused: it shows its first frame and stands still until resumed.
bool startLive(int32_t startMs, bool paused) {
    delete show;
    show = new PageShow;
    show->startMs = startMs;
    forgetHeardMs();
    show->live = std::make_unique<WebPlatform>(pageKeys, startMs);
    show->live->canvas().calm = calmOn;
    show->music = std::make_unique<MusicPlayer>(show->live->audio());
    show->demo = std::make_unique<Demo>(portsOf(*show->live, *show->music), kDataDir, false, 255, -1);
    if (show->demo->setUpFailed) return false;
    show->anchorTick = show->live->tickCount();
    show->fpsSince = emscripten_get_now();
    show->paused = paused;
    show->live->setPaused(paused);
    EM_ASM({ Module.salspuraPaused($0); }, paused ? 1 : 0);
    runLoop();
    return true;
}

int32_t musicNow() {
    return show != nullptr && show->music ? show->music->musicTime() : 0;
}

// A seek stays paused when the show was, as natively: the new place's first frame, then still.
bool keptPause() {
    return show != nullptr && !show->stopped && show->paused;
}

// True when the music up to ms is decoded; else the display line says it is still coming.
bool decodedTo(int32_t ms) {
    const int64_t frames = growingMusicFrames();
    if (frames < 0 || int64_t{ms} * PcmStore::kRate / 1000 <= frames) return true;
    hudMessage = "not loaded yet";
    return false;
}

}  // namespace

extern "C" {

// The files the page must put under /data before the start: one name a line.
EMSCRIPTEN_KEEPALIVE const char* salspura_data_files() {
    static std::string list;
    list.clear();
    for (const std::string& name : showDataFiles()) list += name + "\n";
    return list.c_str();
}

// Every scene for the page's time line and snake controls: "state beat start-ms name" a line,
// in show order (the snake states last, beat and start -1).
EMSCRIPTEN_KEEPALIVE const char* salspura_scenes() {
    static std::string list;
    list.clear();
    for (const SceneInfo& scene : sceneTable()) {
        const int32_t start = scene.startBeat >= 0 ? beatStartMs(scene.startBeat) : -1;
        list += std::to_string(stateNumber(scene.state)) + " " + std::to_string(scene.startBeat) + " " +
                std::to_string(start) + " " + scene.name + "\n";
    }
    return list.c_str();
}

// Decodes the music now, while the page waits for its Start; 0 when done, else 1 with the
// decoder's reason in the page's notice.
EMSCRIPTEN_KEEPALIVE int salspura_prepare() {
    std::string why;
    if (prepareMusic(std::string(kDataDir) + "/" + kMusicFile, &why)) return 0;
    EM_ASM({ Module.salspuraNotice(UTF8ToString($0)); }, (std::string(kMusicFile) + ": " + why).c_str());
    return 1;
}

// The decoding worker's side: decodes the music (as salspura_prepare) and returns its frames,
// or -1 (the reason in the notice).
EMSCRIPTEN_KEEPALIVE int salspura_decode() {
    if (salspura_prepare() != 0 || preparedMusic() == nullptr) return -1;
    return static_cast<int>(preparedMusic()->frames());
}

// Copies count decoded frames from first (interleaved 16-bit L, R) to out.
EMSCRIPTEN_KEEPALIVE void salspura_decoded_read(int first, int count, int16_t* out) {
    if (preparedMusic() != nullptr) preparedMusic()->read(first, count, out);
}

// The page's side: the worker's frames (interleaved 16-bit) as it decodes them, in order.
// flags: 1 the first part (a new prepared music), 2 the last (the music is whole). 0 when
// taken, 1 when the music ends with no sound at all.
EMSCRIPTEN_KEEPALIVE int salspura_take_pcm(const int16_t* samples, int frames, int flags) {
    if ((flags & 1) != 0) beginPreparedMusic(std::string(kDataDir) + "/" + kMusicFile);
    if (frames > 0) appendPreparedMusic(samples, frames);
    if ((flags & 2) == 0) return 0;
    const bool silent = growingMusicFrames() <= 0;
    finishPreparedMusic();
    return silent ? 1 : 0;
}

// The viewer's volume in the display line's message: 0 none, 1 "volume N%", 2 "muted".
EMSCRIPTEN_KEEPALIVE void salspura_message(int kind, int percent) {
    hudMessage = kind == 1 ? "volume " + std::to_string(percent) + "%" : kind == 2 ? "muted" : "";
}

// Pauses (1) or resumes (0) the live show; the page pauses its sound itself. Returns the state.
EMSCRIPTEN_KEEPALIVE int salspura_pause(int on) {
    if (show == nullptr || show->live == nullptr || show->stopped) return 0;
    show->paused = on != 0;
    show->live->setPaused(show->paused);
    return show->paused ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void salspura_key(int key, int down) {
    pageKeys.set(key, down != 0);
}

// Calm mode on (1) or off (0), for this show and the ones after it.
EMSCRIPTEN_KEEPALIVE void salspura_calm(int on) {
    calmOn = on != 0;
    if (show != nullptr) canvasOf(*show).calm = calmOn;
}

// A viewer's seek as the native keys give it (1 next scene, 2 scene start, 3 seek on, 4 seek
// back, 5 from the start): the live show starts afresh at the target. Returns the target's
// music time, or -1 when nothing moves (the reason goes to the display line).
EMSCRIPTEN_KEEPALIVE int salspura_control(int which) {
    if (show == nullptr || show->live == nullptr) return -1;
    static const Control controls[] = {Control::PauseToggle, Control::NextScene, Control::SceneStart,
                                       Control::SeekForward, Control::SeekBack,  Control::Restart};
    if (which < 1 || which > 5) return -1;
    const Control control = controls[which];
    const double now = emscripten_get_now();
    const bool quick = control == Control::SceneStart && now - lastSceneKeyAt < kQuickRepeatMs;
    if (control == Control::SceneStart) lastSceneKeyAt = now;
    const int32_t state = show->stopped ? stateNumber(SceneState::EndScreen) : stateNumber(show->demo->state);
    const int32_t target = seekTargetMs(control, state, musicNow(), quick);
    if (target < 0) {
        hudMessage = seekingOff(state) ? "no seek in snake" : "last scene";
        return -1;
    }
    if (!decodedTo(target)) return -1;
    hudMessage.clear();
    return startLive(target, keptPause()) ? target : -1;
}

// The live show afresh at a music time (the time line's taps, "Watch again"); -1 in the snake
// or when the set-up failed.
EMSCRIPTEN_KEEPALIVE int salspura_seek_ms(int ms) {
    if (show == nullptr || show->live == nullptr) return -1;
    if (!show->stopped && seekingOff(stateNumber(show->demo->state))) {
        hudMessage = "no seek in snake";
        return -1;
    }
    if (!decodedTo(ms)) return -1;
    hudMessage.clear();
    return startLive(ms < 0 ? 0 : ms, keptPause()) ? ms : -1;
}

// The display line of the native program for the frame shown last.
EMSCRIPTEN_KEEPALIVE const char* salspura_hud() {
    static std::string line;
    line.clear();
    if (show == nullptr || !show->music) return line.c_str();
    HudFacts facts;
    facts.paused = show->paused;
    facts.musicMs = musicNow();
    AudioService& audio = show->live ? show->live->audio() : show->offline->audio();
    facts.lengthMs = audio.lengthKnown() ? static_cast<int32_t>(musicLengthMs(audio.lengthBytes())) : -1;
    facts.beat = static_cast<int>((int64_t{facts.musicMs} - kBeatOffsetMs) / kMsPerBeat);
    facts.state = stateNumber(show->demo->state);
    facts.fps = show->live ? show->fps : 50;
    if (show->live) {
        facts.offsetMs =
            facts.musicMs - (show->startMs + static_cast<int32_t>(show->live->tickCount() - show->anchorTick));
    }
    facts.offsetShown = show->live && (facts.lengthMs < 0 || facts.musicMs < facts.lengthMs);
    facts.mode = calmOn ? "page calm" : "page";
    facts.message = hudMessage;
    line = hudLine(facts);
    return line.c_str();
}

// Sets the show up (the whole music decoded) and starts its frames at beat (0: the start).
// Returns 0, or 1 when the set-up failed (the notice has gone to the page).
EMSCRIPTEN_KEEPALIVE int salspura_start(int beat, int recorderClock) {
    if (show != nullptr) return 1;
    if (recorderClock == 0) return startLive(beatStartMs(beat), false) ? 0 : 1;
    show = new PageShow;
    show->recorderClock = true;
    show->canvas.calm = calmOn;
    show->offline = std::make_unique<OfflinePlatform>(0, 0, KeyScript{}, [](std::function<int64_t()> clock) {
        auto audio = makeVirtualAudio(std::move(clock));
        show->offlineMusic = dynamic_cast<VirtualAudio*>(audio.get());
        return audio;
    });
    show->music = std::make_unique<MusicPlayer>(show->offline->audio());
    show->demo = std::make_unique<Demo>(portsOf(*show->offline, *show->music), kDataDir, false, 255, -1);
    if (show->demo->setUpFailed) {
        EM_ASM({ Module.salspuraNotice(UTF8ToString($0)); }, show->offline->lastNotice().c_str());
        return 1;
    }
    // Beat b begins at 300 b - 10 ms: the first frame shown is the first at or after it, and
    // every frame before it runs unseen, so the random draws are the recorder's.
    const int64_t beatStart = 300 * static_cast<int64_t>(beat) - 10;
    show->firstShown = beatStart <= 0 ? 0 : (beatStart + 19) / 20;
    show->offline->onPresent([](FrameView cells) {
        if (show->offline->frame() < show->firstShown) return;
        show->canvas.present(cells);
        reportShown(show->offline->frame());
        ++show->frame;
    });
    for (show->frame = 0; show->frame < show->firstShown; ++show->frame) {
        show->offline->beginFrame(show->frame);
        show->demo->frame();
    }
    playOnPage(show->offlineMusic ? show->offlineMusic->samples() : nullptr,
               static_cast<int32_t>(20 * show->firstShown));
    runLoop();
    return 0;
}

}  // extern "C"

int main() {
    return 0;
}
