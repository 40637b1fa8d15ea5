// The live loop's pure parts: the pausable tick clock (wrapping at 2^32), where seeks and
// scene keys take the show, the display line, the music wrapper's reuse, volume and pause,
// and the key table's edge reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "app/SceneNames.h"
#include "app/live/HudLine.h"
#include "app/live/LiveAudio.h"
#include "app/live/PausableTicks.h"
#include "app/live/SceneSkip.h"
#include "app/live/ViewerControls.h"

namespace {

class ManualTicks : public TickSource {
public:
    uint32_t now = 0;
    uint32_t waitedFor = 0;
    int waits = 0;
    // Run inside the next wait (a stop arriving while the show waits for its slot).
    std::function<void()> duringWait;
    uint32_t tickCount() override { return now; }
    void sleepMs(uint32_t ms) override { now += ms; }
    void waitUntilAfter(uint32_t tick) override {
        ++waits;
        waitedFor = tick;
        if (duringWait) {
            auto f = std::move(duringWait);
            duringWait = nullptr;
            f();
        }
        if (static_cast<int32_t>(now - tick) <= 0) now = tick + 1;
    }
};

TEST(PausableTicks, TicksStandStillWhilePausedAndGoOnFromThere) {
    ManualTicks port;
    port.now = 1000;
    PausableTicks ticks(port);
    EXPECT_EQ(ticks.tickCount(), 1000u);
    port.now = 1500;
    ticks.pause();
    port.now = 9000;
    EXPECT_EQ(ticks.tickCount(), 1500u);
    ticks.resume();
    EXPECT_EQ(ticks.tickCount(), 1500u);
    port.now = 9020;
    EXPECT_EQ(ticks.tickCount(), 1520u);
    EXPECT_EQ(ticks.pausedMs(), 7500u);
    // A second pause adds to the first.
    ticks.pause();
    port.now = 9120;
    ticks.resume();
    EXPECT_EQ(ticks.tickCount(), 1520u);
    EXPECT_EQ(ticks.pausedMs(), 7600u);
    // Pausing twice or resuming unpaused changes nothing.
    ticks.resume();
    ticks.pause();
    ticks.pause();
    port.now = 9220;
    ticks.resume();
    EXPECT_EQ(ticks.tickCount(), 1520u);
}

TEST(PausableTicks, WrapsAtTwoToThe32LikeThePort) {
    ManualTicks port;
    port.now = 0xFFFFFF00u;
    PausableTicks ticks(port);
    ticks.pause();
    // The port wraps while paused.
    port.now = 0x00000100u;
    EXPECT_EQ(ticks.tickCount(), 0xFFFFFF00u);
    ticks.resume();
    EXPECT_EQ(ticks.pausedMs(), 0x200u);
    // The show's ticks wrap 0x200 ms after the port's, where the port reads 0x200.
    port.now = 0x000001F0u;
    EXPECT_EQ(ticks.tickCount(), 0xFFFFFFF0u);
    port.now = 0x00000200u;
    EXPECT_EQ(ticks.tickCount(), 0x00000000u);
    // A slot end past the show's wrap is waited for on the port's clock, offset and all.
    port.now = 0x000001F0u;
    ticks.waitUntilAfter(0x00000010u);
    EXPECT_EQ(port.waitedFor, 0x00000210u);
    EXPECT_EQ(ticks.tickCount(), 0x00000011u);
}

TEST(PausableTicks, AStopDuringTheWaitMovesTheSlotOn) {
    ManualTicks port;
    port.now = 100;
    PausableTicks ticks(port);
    port.duringWait = [&] {
        ticks.pause();
        port.now += 5000;
        ticks.resume();
    };
    ticks.waitUntilAfter(120);
    EXPECT_EQ(port.waits, 2);
    EXPECT_EQ(port.waitedFor, 5120u);
    EXPECT_EQ(ticks.tickCount(), 121u);
}

struct SkipCase {
    const char* what;
    Control control;
    int32_t state;
    int32_t musicMs;
    bool quick;
    int32_t expected;
};

TEST(SceneSkip, SeeksAndSceneKeysGoWhereTheySay) {
    const SkipCase cases[] = {
        {"seek on", Control::SeekForward, 400, 40000, false, 50000},
        {"Right: 5 s on", Control::SeekForwardShort, 400, 40000, false, 45000},
        {"Left: 5 s back, not before 0", Control::SeekBackShort, 400, 3000, false, 0},
        {"Up: a minute on", Control::SeekForwardLong, 400, 40000, false, 100000},
        {"Down: a minute back", Control::SeekBackLong, 400, 70000, false, 10000},
        {"no arrows seeking in the snake", Control::SeekBackLong, 304, 170000, false, -1},
        {"seek back", Control::SeekBack, 400, 40000, false, 30000},
        {"seek back clamps at 0", Control::SeekBack, 1, 4000, false, 0},
        {"seek on past the end is the stream's to hold", Control::SeekForward, 999, 180000, false, 190000},
        {"next scene", Control::NextScene, 400, 40000, false, 300 * 172 - 5},
        {"next from state 0 skips fire (same beat)", Control::NextScene, 0, 0, false, 300 * 44 - 5},
        {"next from the finale is the end screen", Control::NextScene, 200, 160000, false, 300 * 557 - 5},
        {"nothing after the end screen", Control::NextScene, 999, 170000, false, -1},
        {"start of this scene", Control::SceneStart, 470, 60000, false, 300 * 178 - 5},
        {"twice quickly: the scene before", Control::SceneStart, 470, 53400, true, 300 * 172 - 5},
        {"twice quickly at the start stays at 0", Control::SceneStart, 1, 100, true, 0},
        {"twice quickly from the title goes to 0", Control::SceneStart, 100, 13300, true, 0},
        {"restart", Control::Restart, 650, 150000, false, 0},
        {"restart works in the snake", Control::Restart, 305, 200000, false, 0},
        {"no seeking in the snake", Control::SeekForward, 304, 170000, false, -1},
        {"no scene keys in the snake", Control::NextScene, 305, 170000, false, -1},
        {"pause does not seek", Control::PauseToggle, 400, 40000, false, -1},
        {"volume does not seek", Control::VolumeUp, 400, 40000, false, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(seekTargetMs(c.control, c.state, c.musicMs, c.quick), c.expected) << c.what;
}

TEST(SceneSkip, EveryTimelineSceneStartLandsInThatScene) {
    // The script moves on once the music is past the scene's beat; a start just inside the
    // beat is past it, the same start one beat earlier is not.
    for (const SceneInfo& scene : sceneTable()) {
        if (scene.startBeat <= 0) continue;
        const int32_t ms = beatStartMs(scene.startBeat);
        EXPECT_GT(ms, 300 * scene.startBeat - 10) << scene.name;
        EXPECT_LE(ms - 300, 300 * scene.startBeat - 10) << scene.name;
    }
}

TEST(HudLine, SaysTimeBeatSceneFpsOffsetAndMode) {
    HudFacts f;
    f.musicMs = 95400;
    f.lengthMs = 181800;
    f.beat = 318;
    f.state = 300;
    f.fps = 50;
    f.offsetMs = -12;
    f.mode = "cells";
    EXPECT_EQ(hudLine(f), " 1:35/3:01  beat 318  scene 300 snake panel  50 fps  av -12 ms  cells");
    f.paused = true;
    f.lengthMs = -1;
    f.offsetMs = 3;
    EXPECT_EQ(hudLine(f), " paused  1:35/?:??  beat 318  scene 300 snake panel  50 fps  av +3 ms  cells");
    // At the end of the music the position holds while the clock runs: no offset then.
    f.offsetShown = false;
    EXPECT_EQ(hudLine(f), " paused  1:35/?:??  beat 318  scene 300 snake panel  50 fps  cells");
    // A display that could not keep up: what it showed, and what it skipped.
    f.fps = 12;
    f.dropped = 38;
    EXPECT_EQ(hudLine(f), " paused  1:35/?:??  beat 318  scene 300 snake panel  12 fps 38 drop  cells");
    // A silent show has no audio offset to tell.
    f.paused = false;
    f.offsetShown = true;
    f.silence = "sound is muted";
    EXPECT_EQ(hudLine(f), " 1:35/?:??  beat 318  scene 300 snake panel  12 fps 38 drop  no sound  cells");
}

TEST(HudLine, AMessagePushesOutTheOffsetThenTheModeButNeverBeatOrScene) {
    HudFacts f;
    f.paused = true;
    f.musicMs = 170000;
    f.lengthMs = 181800;
    f.beat = 566;
    f.state = 305;
    f.fps = 50;
    f.mode = "cells";
    f.message = "no seek in snake";
    const std::string line = hudLine(f);
    EXPECT_LE(line.size(), 80u);
    EXPECT_NE(line.find("beat 566"), std::string::npos) << line;
    EXPECT_NE(line.find("scene 305 snake player"), std::string::npos) << line;
    EXPECT_NE(line.find("no seek in snake"), std::string::npos) << line;
    EXPECT_EQ(line.find(" av "), std::string::npos) << line;
    f.message = std::string(100, 'x');
    EXPECT_EQ(hudLine(f).size(), 80u);
    EXPECT_EQ(minutesSeconds(-5), "0:00");
    EXPECT_EQ(minutesSeconds(600999), "10:00");
}

class FakeAudio : public AudioService {
public:
    int opens = 0, plays = 0, closes = 0, pauses = 0, resumes = 0;
    std::vector<int32_t> seeks;
    int volume = -1;
    bool open(const std::string& path) override {
        ++opens;
        return path != "bad";
    }
    void play() override { ++plays; }
    void close() override { ++closes; }
    void setVolume(int v) override { volume = v; }
    int32_t lengthBytes() override { return 0; }
    bool lengthKnown() override { return true; }
    int32_t positionBytes() override { return 0; }
    int32_t positionMs() override { return 0; }
    void spectrum(float out[kSpectrumSize]) override { std::fill(out, out + kSpectrumSize, 0.0f); }
    std::string failureReason() override { return "bad: no music"; }
    void pause() override { ++pauses; }
    void resume() override { ++resumes; }
    void seekMs(int32_t ms) override { seeks.push_back(ms); }
};

TEST(LiveAudio, AShowStartedAfreshReusesTheStreamAsASeek) {
    FakeAudio device;
    {
        LiveAudio audio(device, 100);
        audio.startAt(1000);
        ASSERT_TRUE(audio.open("m.mp3"));
        audio.play();
        EXPECT_EQ(device.seeks, (std::vector<int32_t>{1000}));
        EXPECT_EQ(device.plays, 1);
        // The old show closes, the new one opens the same file at another start.
        audio.close();
        EXPECT_EQ(device.closes, 0);
        EXPECT_EQ(device.pauses, 1);
        audio.startAt(50000);
        ASSERT_TRUE(audio.open("m.mp3"));
        audio.play();
        EXPECT_EQ(device.opens, 1);
        EXPECT_EQ(device.plays, 1);
        EXPECT_EQ(device.seeks, (std::vector<int32_t>{1000, 50000}));
        EXPECT_EQ(device.resumes, 1);
        // Restarted while the viewer's pause is on: positioned, not resumed.
        audio.pause();
        audio.close();
        ASSERT_TRUE(audio.open("m.mp3"));
        audio.play();
        EXPECT_EQ(device.resumes, 1);
        // Another file is opened for real.
        audio.close();
        EXPECT_FALSE(audio.open("bad"));
        EXPECT_EQ(device.closes, 1);
        EXPECT_EQ(device.opens, 2);
        EXPECT_EQ(audio.failureReason(), "bad: no music");
        ASSERT_TRUE(audio.open("m.mp3"));
    }
    EXPECT_EQ(device.closes, 2);
}

TEST(LiveAudio, ViewerVolumeScalesTheShowsVolume) {
    FakeAudio device;
    LiveAudio audio(device, 50);
    audio.setVolume(255);
    EXPECT_EQ(device.volume, 127);
    audio.setViewerVolume(130);
    EXPECT_EQ(audio.viewerVolume(), 100);
    EXPECT_EQ(device.volume, 255);
    audio.setMuted(true);
    EXPECT_EQ(device.volume, 0);
    audio.setVolume(200);
    EXPECT_EQ(device.volume, 0);
    audio.setMuted(false);
    EXPECT_EQ(device.volume, 200);
    audio.setViewerVolume(-20);
    EXPECT_EQ(device.volume, 0);
}

class ScriptedKeys : public KeySource {
public:
    std::map<Key, int16_t> states;
    std::vector<Key> asked;
    int16_t keyState(Key key) override {
        asked.push_back(key);
        const auto it = states.find(key);
        if (it == states.end()) return 0;
        const int16_t state = it->second;
        // The press mark is read once; the key may stay down.
        it->second = static_cast<int16_t>(state & ~1);
        return state;
    }
};

TEST(ViewerControls, APressActsOnceHeldOrNot) {
    ScriptedKeys keys;
    keys.states[Key::Space] = static_cast<int16_t>(0x8001);
    keys.states[Key::PageDown] = 0x0001;
    keys.states[Key::F1] = static_cast<int16_t>(0x8000);
    keys.states[Key::Left] = 0x0001;
    // In the snake the arrows are left to it: not even asked.
    EXPECT_EQ(pressedControls(keys, false), (std::vector<Control>{Control::PauseToggle, Control::NextScene}));
    EXPECT_TRUE(pressedControls(keys, false).empty());
    for (Key key : keys.asked) {
        for (Key shows : {Key::Escape, Key::Left, Key::Up, Key::Right, Key::Down, Key::F5, Key::F6, Key::F8, Key::F9})
            EXPECT_NE(key, shows);
    }
    EXPECT_EQ(keys.asked.size(), 2 * (controlKeys().size() - 4));
    // Elsewhere they seek; no other key is one the show reads.
    keys.asked.clear();
    EXPECT_EQ(pressedControls(keys), (std::vector<Control>{Control::SeekBackShort}));
    for (Key key : keys.asked) {
        for (Key shows : {Key::Escape, Key::F5, Key::F6, Key::F8, Key::F9}) EXPECT_NE(key, shows);
    }
    EXPECT_EQ(keys.asked.size(), controlKeys().size());
}

}  // namespace
