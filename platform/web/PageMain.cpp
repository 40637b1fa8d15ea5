// The web page's module (salspura.js + salspura.wasm): the show set up on the page's data and
// run one frame per 20 ms slot from requestAnimationFrame, until Escape. Two clocks: live (the
// music heard and performance.now, as a live port) or the recorder's (frame k at music time
// 20k and tick 20k, the seed 0, as `salspura --record` draws it), which the page's test uses
// to compare the canvas with the native program's pictures.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/DataLookup.h"
#include "app/Demo.h"
#include "audio/AudioFactory.h"
#include "audio/MusicPlayer.h"
#include "audio/VirtualAudio.h"
#include "platform/offline/OfflinePlatform.h"
#include "images/PictureManifest.h"
#include "platform/web/PreparedMusic.h"
#include "platform/web/WebPlatform.h"

namespace {

constexpr const char* kDataDir = "/data";

// Everything of one show; the page runs at most one (it reloads to run again).
struct PageShow {
    PageKeys keys;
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
    int64_t presented = 0;
    bool stopped = false;
    bool paused = false;
};

PageShow* show = nullptr;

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
bool liveTick() {
    Demo& demo = *show->demo;
    if (show->keys.state(KeyEscape) != 0 || show->keys.state(KeyQ) != 0) {
        stopShow();
        return false;
    }
    // Paused: the last frame stays on the canvas and no clock the show reads moves.
    if (show->paused) return true;
    const uint32_t now = show->live->tickCount();
    if (static_cast<int32_t>(now - demo.nextFrameTick) <= 0) return true;
    // A hidden tab gets no animation frames: the slots it missed are dropped, not caught up.
    if (static_cast<int32_t>(now - demo.nextFrameTick) > 100) demo.nextFrameTick = now - 1;
    demo.frame();
    reportShown(show->presented++);
    return true;
}

// One animation frame of the recorder's clock: frame k is shown 20 (k - first) ms after the first.
bool recorderTick(double nowMs) {
    if (show->frame > show->firstShown && nowMs - show->shownSince < 20.0 * static_cast<double>(show->frame - show->firstShown))
        return true;
    if (show->frame == show->firstShown) show->shownSince = nowMs;
    if (show->keys.state(KeyEscape) != 0) {
        stopShow();
        return false;
    }
    show->offline->beginFrame(show->frame);
    show->demo->frame();
    return true;
}

EM_BOOL onAnimationFrame(double nowMs, void*) {
    if (show == nullptr || show->stopped) return EM_FALSE;
    return (show->recorderClock ? recorderTick(nowMs) : liveTick()) ? EM_TRUE : EM_FALSE;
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

// Decodes the music now, while the page waits for its Start; 0 when done. A failure is left
// for the show's own set-up to report.
EMSCRIPTEN_KEEPALIVE int salspura_prepare() {
    return prepareMusic(std::string(kDataDir) + "/" + kMusicFile, nullptr) ? 0 : 1;
}

// Pauses (1) or resumes (0) the live show; the page pauses its sound itself. Returns the state.
EMSCRIPTEN_KEEPALIVE int salspura_pause(int on) {
    if (show == nullptr || show->live == nullptr || show->stopped) return 0;
    show->paused = on != 0;
    show->live->setPaused(show->paused);
    return show->paused ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void salspura_key(int key, int down) {
    if (show != nullptr) show->keys.set(key, down != 0);
}

// Sets the show up (decoding the whole music) and starts its frames at beat (0: the start).
// Returns 0, or 1 when the set-up failed (the notice has gone to the page).
EMSCRIPTEN_KEEPALIVE int salspura_start(int beat, int recorderClock) {
    if (show != nullptr) return 1;
    show = new PageShow;
    show->recorderClock = recorderClock != 0;
    if (show->recorderClock) {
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
        show->offline->onPresent([](const uint16_t* cells) {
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
    } else {
        // As --start-beat: the music starts just inside beat b and the script falls through to it.
        show->live = std::make_unique<WebPlatform>(show->keys, beat > 0 ? 300 * beat - 9 : 0);
        show->music = std::make_unique<MusicPlayer>(show->live->audio());
        show->demo = std::make_unique<Demo>(portsOf(*show->live, *show->music), kDataDir, false, 255, -1);
        if (show->demo->setUpFailed) return 1;
    }
    emscripten_request_animation_frame_loop(onAnimationFrame, nullptr);
    return 0;
}

}  // extern "C"

int main() {
    return 0;
}
