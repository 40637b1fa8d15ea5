#include "app/live/LiveShow.h"

#include "app/Demo.h"
#include "app/SceneNames.h"
#include "app/live/HudLine.h"
#include "app/live/LiveAudio.h"
#include "app/live/PausableTicks.h"
#include "app/live/SceneSkip.h"
#include "app/live/ViewerControls.h"
#include "audio/AudioFactory.h"
#include "audio/MusicLength.h"
#include "platform/live/OverlayPresenter.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* kCaption = "Brakmo presents Salspura :V";
constexpr const char* kQuestion = "Switch to fullscreen?\n";
// How long the display stays after a key, in the port's ms.
constexpr uint32_t kHudShowMs = 3000;
// A show that plays silently says so this long from its start.
constexpr uint32_t kSilenceNoticeMs = 5000;
// A second p within this many ms goes to the scene before.
constexpr uint32_t kQuickRepeatMs = 1500;
// How long the end screen shows before --loop or --exit-at-end act, on the show's clock.
constexpr uint32_t kEndHoldMs = 10000;
// How long a show whose music ended before the end screen holds before they act (the
// recorder's default range ends as long after the music).
constexpr uint32_t kShortMusicHoldMs = 1000;
constexpr int kVolumeStep = 10;
// Music time of the show's beat grid: beat b starts at 300 b - 10 ms.
constexpr int kMsPerBeat = 300;
constexpr int kBeatOffsetMs = -10;

// What '?' shows over the picture.
const std::vector<std::string>& keyList() {
    static const std::vector<std::string> lines = {
        "Keys",
        "",
        "Space           pause / resume",
        "n, Page Down    next scene",
        "p, Page Up      start of this scene (twice: the one before)",
        "Left / Right    seek 5 s back / on    (the snake's outside the show)",
        "Down / Up       seek 60 s back / on   (in the snake: its arrows)",
        ", / .           seek 10 s back / on",
        "Home            start again",
        "+ / -, m        volume up / down, mute",
        "h, F1           display line on / off",
        "f               full screen on / off",
        "?               this list on / off",
        "q, Esc          quit",
    };
    return lines;
}

class Viewer {
public:
    Viewer(LivePlatform& port, const Options& options)
        : port_(port),
          options_(options),
          ticks_(port),
          audio_(port.audio(), options.volume),
          screen_(port.presenter()) {
        audio_.startAt(beatStartMs(options.startBeat));
        screen_.setCalm(options.calm);
        port_.onStop = [this](bool stopping) { stopped(stopping); };
    }
    ~Viewer() {
        port_.onStop = nullptr;
        screen_.onFrame = nullptr;
    }

    int run(bool fullScreen, std::string& shortMusic);

private:
    enum class Outcome { Quit, Restart, Failed };

    Outcome runShow(Demo& demo, MusicPlayer& music);
    // Acts on one control; sets restartMs_ and returns true when the show must start afresh.
    bool act(Control control, Demo& demo, MusicPlayer& music);
    void setPaused(bool paused);
    void stopped(bool stopping);
    // Sets the line; with refresh, from the show as it stands now (else the facts of the last
    // frame, which stand still while paused).
    void showHud(bool refresh);

    LivePlatform& port_;
    const Options& options_;
    PausableTicks ticks_;
    LiveAudio audio_;
    OverlayPresenter screen_;

    bool paused_ = false;
    bool pausedBeforeStop_ = false;
    bool hudToggled_ = false;
    bool keyListShown_ = false;
    bool quit_ = false;
    uint32_t hudUntil_ = 0;
    bool hudTimed_ = false;
    std::string message_;
    uint32_t lastSceneKey_ = 0;
    bool sceneKeySeen_ = false;
    int32_t restartMs_ = 0;

    // When the viewer started watching, for the silence notice.
    uint32_t startedAt_ = 0;
    bool startedAtSet_ = false;
    // The show's clock and the music time it started at, for the audio offset.
    uint32_t anchorTick_ = 0;
    int32_t anchorMs_ = 0;
    // Frames the display got (and skipped) in the last whole second: the counts at the
    // second's start, and the differences.
    uint32_t fpsSince_ = 0;
    FrameCounts countsSince_;
    int fps_ = 0;
    int dropped_ = 0;
    HudFacts facts_;
    // The show running now.
    Demo* demo_ = nullptr;
    MusicPlayer* music_ = nullptr;
};

void Viewer::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        ticks_.pause();
        audio_.pause();
    } else {
        ticks_.resume();
        audio_.resume();
        // Frames per second are counted afresh: the pause is no slow second.
        fpsSince_ = port_.tickCount();
        countsSince_ = screen_.frameCounts();
    }
}

void Viewer::stopped(bool stopping) {
    if (stopping) {
        pausedBeforeStop_ = paused_;
        setPaused(true);
    } else if (!pausedBeforeStop_) {
        setPaused(false);
    }
}

void Viewer::showHud(bool refresh) {
    const uint32_t now = port_.tickCount();
    const bool timed = hudTimed_ && static_cast<int32_t>(hudUntil_ - now) > 0;
    if (!timed) message_.clear();
    // While paused the facts stand still with the clocks, so the line does too.
    if (refresh && demo_ != nullptr) {
        Demo& demo = *demo_;
        facts_.musicMs = music_->musicTime();
        facts_.lengthMs = audio_.lengthKnown() ? static_cast<int32_t>(musicLengthMs(audio_.lengthBytes())) : -1;
        const int64_t sinceBeatZero = int64_t{facts_.musicMs} - kBeatOffsetMs;
        facts_.beat = static_cast<int>(sinceBeatZero / kMsPerBeat);
        facts_.state = stateNumber(demo.state);
        facts_.fps = fps_;
        facts_.dropped = dropped_;
        facts_.offsetMs = facts_.musicMs - (anchorMs_ + static_cast<int32_t>(ticks_.tickCount() - anchorTick_));
        facts_.offsetShown = facts_.lengthMs < 0 || facts_.musicMs < facts_.lengthMs;
        facts_.mode = screen_.modeName();
    }
    facts_.paused = paused_;
    facts_.message = message_;
    // Silence is meant (--mute) or the device is missing or lost: the viewer is told, so a
    // quiet show is not taken for a fault.
    facts_.silence = audioSilenceReason(port_.audio());
    if (!startedAtSet_) {
        startedAtSet_ = true;
        startedAt_ = now;
    }
    const bool silenceNotice = !facts_.silence.empty() && now - startedAt_ < kSilenceNoticeMs;
    if (hudToggled_ || timed) {
        screen_.setOverlay(hudLine(facts_), 0, true);
    } else if (silenceNotice) {
        std::string notice = (paused_ ? " paused  no sound: " : " no sound: ") + facts_.silence + " ";
        if (notice.size() > 80) notice.resize(80);
        screen_.setOverlay(notice, 0, false);
    } else if (paused_) {
        screen_.setOverlay(" paused ", 0, false);
    } else {
        screen_.setOverlay("", 0, false);
    }
}

bool Viewer::act(Control control, Demo& demo, MusicPlayer& music) {
    const uint32_t now = port_.tickCount();
    hudTimed_ = true;
    hudUntil_ = now + kHudShowMs;
    message_.clear();
    switch (control) {
        case Control::PauseToggle:
            setPaused(!paused_);
            return false;
        case Control::VolumeUp:
        case Control::VolumeDown:
            audio_.setViewerVolume(audio_.viewerVolume() + (control == Control::VolumeUp ? kVolumeStep : -kVolumeStep));
            audio_.setMuted(false);
            message_ = "volume " + std::to_string(audio_.viewerVolume()) + "%";
            if (!audioSilenceReason(port_.audio()).empty()) message_ += " (no sound)";
            return false;
        case Control::Mute:
            audio_.setMuted(!audio_.muted());
            message_ = audio_.muted() ? "muted" : "volume " + std::to_string(audio_.viewerVolume()) + "%";
            if (!audioSilenceReason(port_.audio()).empty()) message_ += " (no sound)";
            return false;
        case Control::HudToggle:
            hudToggled_ = !hudToggled_;
            if (!hudToggled_) hudTimed_ = false;
            return false;
        case Control::FullScreenToggle:
            screen_.toggleFullScreen();
            message_ = "full screen on / off";
            return false;
        case Control::KeyList:
            keyListShown_ = !keyListShown_;
            screen_.setPanel(keyListShown_ ? keyList() : std::vector<std::string>());
            hudTimed_ = false;
            return false;
        case Control::Quit:
            quit_ = true;
            return false;
        default:
            break;
    }
    const bool quick = control == Control::SceneStart && sceneKeySeen_ && now - lastSceneKey_ < kQuickRepeatMs;
    if (control == Control::SceneStart) {
        sceneKeySeen_ = true;
        lastSceneKey_ = now;
    }
    const int32_t state = stateNumber(demo.state);
    const int32_t target = seekTargetMs(control, state, music.musicTime(), quick);
    if (target < 0) {
        message_ = seekingOff(state) ? "no seek in snake" : "last scene";
        return false;
    }
    restartMs_ = target;
    return true;
}

Viewer::Outcome Viewer::runShow(Demo& demo, MusicPlayer& music) {
    demo_ = &demo;
    music_ = &music;
    // The line describes the frame it is laid over: set as the frame is presented.
    screen_.onFrame = [this] { showHud(true); };
    anchorTick_ = ticks_.tickCount();
    anchorMs_ = restartMs_;
    bool endSeen = false;
    uint32_t endSince = 0;
    fpsSince_ = port_.tickCount();
    countsSince_ = screen_.frameCounts();
    bool drawOne = false;
    bool drawn = false;
    while (port_.keyState(Key::Escape) == 0) {
        // In the snake the arrows steer it; elsewhere they seek.
        for (Control control : pressedControls(port_, !seekingOff(stateNumber(demo.state)))) {
            if (act(control, demo, music)) return Outcome::Restart;
        }
        if (quit_) return Outcome::Quit;
        // A show paused before its first frame (started while paused) draws that frame, then
        // stands still.
        if (paused_ && !drawn) drawOne = true;
        drawn = true;
        if (paused_ && !drawOne) {
            showHud(false);
            screen_.repaint();
            port_.sleepMs(20);
            continue;
        }
        if (drawOne) {
            ticks_.resume();
            demo.frame();
            ticks_.pause();
            drawOne = false;
            // Drawn as playing; now the line says paused.
            showHud(false);
            screen_.repaint();
            continue;
        }
        demo.frame();
        const uint32_t now = port_.tickCount();
        if (now - fpsSince_ >= 1000) {
            const FrameCounts counts = screen_.frameCounts();
            fps_ = static_cast<int>(counts.delivered - countsSince_.delivered);
            dropped_ = static_cast<int>(counts.dropped - countsSince_.dropped);
            countsSince_ = counts;
            fpsSince_ = now;
        }
        // Music shorter than the show ends it as the recorder does: one second after the
        // music's end, the show is over even though its end screen was never reached.
        const bool musicOver = demo.state != SceneState::EndScreen && audio_.lengthKnown() &&
                               music.musicTime() >= static_cast<int32_t>(musicLengthMs(audio_.lengthBytes()));
        if (demo.state == SceneState::EndScreen || musicOver) {
            const uint32_t tick = ticks_.tickCount();
            if (!endSeen) endSince = tick;
            endSeen = true;
            const uint32_t hold = musicOver ? kShortMusicHoldMs : kEndHoldMs;
            if (tick - endSince >= hold && (options_.loop || options_.exitAtEnd)) {
                if (options_.exitAtEnd) return Outcome::Quit;
                restartMs_ = 0;
                return Outcome::Restart;
            }
        } else {
            endSeen = false;
        }
    }
    return Outcome::Quit;
}

int Viewer::run(bool fullScreen, std::string& shortMusic) {
    int32_t startDelay = options_.positionals.empty() ? 1 : startDelaySeconds(options_.positionals[0]);
    restartMs_ = beatStartMs(options_.startBeat);
    for (;;) {
        audio_.startAt(restartMs_);
        MusicPlayer music(audio_);
        Demo demo(ShowPorts{ticks_, port_, port_, port_, screen_, music}, options_.dataDir, fullScreen, 255,
                  startDelay);
        if (demo.setUpFailed) return 1;
        // Only the first show waits; a restart goes straight on.
        startDelay = -1;
        const Outcome outcome = runShow(demo, music);
        demo_ = nullptr;
        music_ = nullptr;
        if (outcome == Outcome::Quit) break;
    }
    // The length is known once the whole file has been decoded, which a show that ran a while has done.
    if (audio_.lengthKnown()) shortMusic = shortMusicWarning(audio_.lengthBytes());
    return 0;
}

}  // namespace

int runLiveShow(LivePlatform& port, const Options& options, std::string& shortMusic) {
    bool fullScreen = true;
    if (options.fullScreen != FullScreenChoice::Ask) {
        fullScreen = options.fullScreen == FullScreenChoice::Yes;
    } else if (options.positionals.size() < 2) {
        const Answer answer = port.ask(kQuestion, kCaption);
        if (answer == Answer::Cancel) return 0;
        fullScreen = answer == Answer::Yes;
    }
    Viewer viewer(port, options);
    return viewer.run(fullScreen, shortMusic);
}

int playOnPort(LivePlatform& port, const Options& options) {
    std::string shortMusic;
    int status = runLiveShow(port, options, shortMusic);
    const std::string silence = audioSilenceReason(port.audio());
    port.restore();
    if (port.pendingSignal() != 0) status = 128 + port.pendingSignal();
    if (!silence.empty() && !options.mute) std::fprintf(stderr, "salspura: the show ran silent: %s\n", silence.c_str());
    if (!shortMusic.empty()) std::fprintf(stderr, "salspura: warning: %s\n", shortMusic.c_str());
    return status;
}
