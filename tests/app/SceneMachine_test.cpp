/*
 * Drives a Demo one frame at a time on a Harness platform: each test picks a music time and, if
 * needed, forces a starting scene state, then checks the resulting state, panel flags, star
 * positions, spectrum reads or screen cells. frameAt is the single entry point: it may overwrite
 * demo_->state, sets the music clock, then calls frame(). Most tests first run frameAt(0) so the
 * first-frame setup has happened. Expected images are drawn by pointing a Demo image at a separate
 * blank AsciiEngine, drawing, then restoring the Demo's own screen so later frames still draw
 * there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "app/Demo.h"
#include "app/SceneState.h"
#include "app/ShowPorts.h"
#include "audio/MusicPlayer.h"
#include "tests/support/Harness.h"

namespace {

// Beat b starts at 300 b - 10 ms; one millisecond later the beat has begun.
int32_t beatStart(int beat) {
    // For example, beat 12 starts at 3590 ms and beat 178 at 53390 ms. Transitions fire only one
    // millisecond after these times.
    return 300 * beat - 10;
}

class SceneMachine : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock a live show would read: it starts at 1000 and waits move it on.
        platform_.setTick(1000);
        platform_.setCalendar(12345);
        platform_.setWaitsMoveClock(true);
        // The ASSERT stops the test body if construction reported a failed setup, so no test runs
        // against a half-built Demo.
        demo_ = std::make_unique<Demo>(portsOf(platform_, music_), SALSPURA_DATA_DIR, false, 255, -1);
        ASSERT_FALSE(demo_->setUpFailed);
    }
    void TearDown() override { demo_.reset(); }
    // The scene state as the number written to states.tsv.
    int state() const { return stateNumber(demo_->state); }
    // Runs one frame at music time t, starting in the given state (its states.tsv number).
    void frameAt(int32_t t, int startState = -1) {
        // A negative startState keeps whatever state the previous frame left.
        if (startState >= 0) demo_->state = static_cast<SceneState>(startState);
        platform_.setMusicMs(t);
        demo_->frame();
    }
    // The cells the Harness last received. Each cell keeps its character in the low byte.
    std::span<const uint16_t> shown() const { return {platform_.lastFrame(), kScreenCells}; }
    // Cells are stored row-major with 80 columns.
    uint16_t cell(int row, int col) const { return shown()[row * 80 + col]; }
    // True only if every cell on screen is the flash value 0xFFDB.
    bool allFlash() const {
        for (uint16_t c : shown()) {
            if (c != 0xFFDB) return false;
        }
        return true;
    }

    // Member order is required: music_ is built from platform_.audio(), and demo_ is made in SetUp
    // from both.
    Harness platform_;
    MusicPlayer music_{platform_.audio()};
    std::unique_ptr<Demo> demo_;
};

TEST_F(SceneMachine, FirstFramePreparesTheFireThenShowsOnlyStars) {
    frameAt(0);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(demo_->fireA->cooling, 3.5);
    EXPECT_EQ(demo_->fireA->coolingTarget, 0.03);
    EXPECT_EQ(demo_->fireA->coolingStep, 0.014);
    EXPECT_EQ(demo_->fireA->fuelStopped, 0);
    int drawn = 0;
    for (uint16_t c : shown()) {
        if (c == 0) continue;
        ++drawn;
        EXPECT_EQ(c & 0xFF, '.') << "only star streaks before beat 10";
    }
    EXPECT_GT(drawn, 0);
}

TEST_F(SceneMachine, FlashFramesChangeNoFlag) {
    frameAt(0);
    // The first 75 ms of beat 12 are white; the panel is not touched.
    frameAt(beatStart(12) + 1);
    EXPECT_TRUE(allFlash());
    EXPECT_EQ(demo_->letterPanel->blockShown[0], 0);
    frameAt(beatStart(12) + 76);
    EXPECT_FALSE(allFlash());
    EXPECT_EQ(demo_->letterPanel->blockShown[0], 1);
}

TEST_F(SceneMachine, QuarterBeatCuesOfBeat18) {
    frameAt(0);
    // Quarter steps 72..75 of beat 18 show blocks 6, 6, 7, 8.
    const struct {
        int32_t t;
        int block;
    } cases[] = {{beatStart(18) + 1, 6}, {beatStart(18) + 80, 6}, {beatStart(18) + 155, 7}, {beatStart(18) + 230, 8}};
    for (const auto& c : cases) {
        frameAt(c.t);
        EXPECT_EQ(demo_->letterPanel->blockShown[c.block], 1) << "t=" << c.t;
    }
    EXPECT_EQ(demo_->letterPanel->blockShown[9], 0);
}

TEST_F(SceneMachine, QuarterBeatCuesOfBeats26And27LeaveOneBlockInverted) {
    frameAt(0);
    const struct {
        int32_t t;
        int inverted;
    } cases[] = {{beatStart(26) + 1, 5}, {beatStart(26) + 226, 6}, {beatStart(27) + 151, 7}, {beatStart(27) + 299, 7}};
    for (const auto& c : cases) {
        frameAt(c.t);
        for (int b = 0; b < 10; ++b) {
            EXPECT_EQ(demo_->letterPanel->blockInverted[b], b == c.inverted ? 1 : 0) << "t=" << c.t << " block " << b;
        }
    }
}

TEST_F(SceneMachine, TransitionsFollowTheBeats) {
    const struct {
        int from;
        int32_t t;
        int to;
    } cases[] = {
        {1, beatStart(44), 1},
        {1, beatStart(44) + 1, 100},
        {100, beatStart(108) + 1, 400},
        {400, beatStart(172), 400},
        {400, beatStart(172) + 1, 450},
        {450, 53390, 450},
        {450, 53391, 470},
        {470, beatStart(204) + 1, 470},
        {470, beatStart(220) + 1, 470},
        {470, beatStart(228) + 1, 300},
        {300, beatStart(324) + 1, 700},
        {700, beatStart(388) + 1, 600},
        {600, beatStart(420) + 1, 500},
        {500, beatStart(452) + 1, 630},
        {630, beatStart(484) + 1, 650},
        {650, beatStart(517) + 1, 200},
        {200, beatStart(557) + 1, 999},
        {999, 200000, 999},
        {304, 200000, 304},
        {305, 200000, 305},
    };
    // All cases run on one Demo in sequence, each forcing its own start state. At a beat's exact
    // start time the state holds, one millisecond later it moves on. 53391 is beatStart(178) + 1.
    // States 999, 304 and 305 stay put even at 200000 ms.
    frameAt(0);
    for (const auto& c : cases) {
        frameAt(c.t, c.from);
        EXPECT_EQ(state(), c.to) << "from " << c.from << " at " << c.t;
    }
}

TEST_F(SceneMachine, ALateFrameFallsThroughEveryDueScene) {
    frameAt(0);
    // At 80000 ms, starting in 400, the frame passes the changes due at beat 172 (51590), 178
    // (53390) and 228 (68390). It stops in 300 because the next change, at beat 324 (97190 + 1),
    // is not yet due.
    frameAt(80000, 400);
    EXPECT_EQ(state(), 300);
}

TEST_F(SceneMachine, StarsStepTwiceWhenBeat228Begins) {
    frameAt(0);
    // Sets up state 470 one beat before 228, so the next frame is the one that switches to 300.
    frameAt(beatStart(227), 470);
    StarStreaks& stars = *demo_->stars;
    uint32_t before[StarStreaks::kDots];
    std::memcpy(before, stars.dotColumn, sizeof(before));
    frameAt(beatStart(228) + 1);
    ASSERT_EQ(state(), 300);
    int checked = 0;
    for (int k = 0; k < StarStreaks::kDots; ++k) {
        // Dots that did not wrap moved by two steps of their speed.
        if (before[k] + 2 * stars.dotSpeed[k] < 80) {
            EXPECT_EQ(stars.dotColumn[k], before[k] + 2 * stars.dotSpeed[k]) << "dot " << k;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

TEST_F(SceneMachine, FirstGreetingAtBeat244) {
    frameAt(0);
    frameAt(beatStart(244) + 1, 300);
    // Greeting 10 is written on row 16 from column 57, one cell per character. Its spaces are not
    // checked, and a 'G' appears one row up and one column left.
    const std::string name = demo_->greetings[10];
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ' ') continue;
        EXPECT_EQ(cell(16, 57 + static_cast<int>(i)), 0x2F00 | static_cast<unsigned char>(name[i])) << i;
    }
    EXPECT_EQ(cell(15, 56), 0x2F00 | 'G');
}

TEST_F(SceneMachine, BrakmoWindowAt97190) {
    frameAt(0);
    // 97190 is exactly beatStart(324), so forced state 700 holds for this frame.
    frameAt(97190, 700);
    AsciiEngine expected(80, 50);
    expected.clear();
    // The image is drawn into the blank engine and then pointed back at the Demo's screen, so
    // later frames still draw where shown() reads.
    demo_->brakmoImage->screen = &expected;
    demo_->brakmoImage->draw(219, 0, 131, 18);
    demo_->brakmoImage->screen = demo_->screen.get();
    int compared = 0;
    for (int i = 0; i < kScreenCells; ++i) {
        // Only cells the image actually sets are compared; at least 100 must match.
        if (expected.cells[i] == 0) continue;
        EXPECT_EQ(shown()[i], expected.cells[i]) << "cell " << i;
        ++compared;
    }
    EXPECT_GT(compared, 100);
}

TEST_F(SceneMachine, TheSpectrumSceneReadsTheSpectrumOnceAFrame) {
    frameAt(0);
    frameAt(beatStart(420) + 1, 600);
    ASSERT_EQ(state(), 500);
    // Every spectrum value is set to 1.0 and the read counter is zeroed, so each counted read
    // belongs to the loop below.
    for (float& v : platform_.music.values) v = 1.0f;
    platform_.music.spectrumReads = 0;
    for (int frame = 1; frame <= 3; ++frame) {
        frameAt(beatStart(430) + 20 * frame);
        EXPECT_EQ(platform_.music.spectrumReads, frame);
    }
    // What was read is what the bars show: band 0 sums four bins of 1.0 at scale 20.
    EXPECT_EQ(demo_->spectrumBars->bandHeight[0], 80);
    // The bottom row shows band 0's bar with character code 254 in the low byte.
    EXPECT_EQ(cell(49, 1) & 0xFF, 254);
    // The frame that leaves the scene still reads it once; the next scene does not.
    platform_.music.spectrumReads = 0;
    // This frame leaves state 500 for 630 and reads once. The frame at beat 460 adds no read, so
    // the count stays 1.
    frameAt(beatStart(452) + 1);
    EXPECT_EQ(state(), 630);
    frameAt(beatStart(460));
    EXPECT_EQ(platform_.music.spectrumReads, 1);
}

TEST_F(SceneMachine, SnakeKeysOnlyFromBeat550) {
    const struct {
        int32_t t;
        bool f5;
        bool f6;
        int expected;
    } cases[] = {
        {beatStart(550), true, false, 200},     {beatStart(550), false, true, 200},
        {beatStart(550) + 1, true, false, 304}, {beatStart(550) + 1, false, true, 305},
        {beatStart(550) + 1, true, true, 305},
    };
    // Before beatStart(550) + 1 neither key moves state 200, and F5 is not even read. After that,
    // F5 alone gives 304 and F6 gives 305, also when both are held.
    frameAt(0);
    for (const auto& c : cases) {
        platform_.releaseKeys();
        if (c.f5) platform_.holdKey(Key::F5);
        if (c.f6) platform_.holdKey(Key::F6);
        // The F5 read counter is zeroed per case, but checked only for the frames at
        // beatStart(550).
        platform_.keyReads[Key::F5] = 0;
        frameAt(c.t, 200);
        EXPECT_EQ(state(), c.expected) << c.t << " F5=" << c.f5 << " F6=" << c.f6;
        if (c.t <= beatStart(550)) {
            EXPECT_EQ(platform_.keyReads[Key::F5], 0) << "not queried before beat 550";
        }
    }
}

TEST_F(SceneMachine, EndScreenTurnsFromZeroAndF5StartsTheSnakeNextFrame) {
    frameAt(0);
    // The clock jumps to 777777. The expected image uses a zero angle, so the first end-screen
    // frame must still be unturned.
    platform_.setTick(777777);
    frameAt(190000, 999);
    AsciiEngine expected(80, 50);
    expected.clear();
    demo_->zudadeImage->screen = &expected;
    demo_->zudadeImage->drawRotoZoom(219, 0, 0, 0, 0.0, 1.0, 1.0);
    demo_->zudadeImage->screen = demo_->screen.get();
    // Rows 0..48 must equal the image exactly. Row 49 carries the key line, checked below.
    for (int i = 0; i < 49 * 80; ++i) ASSERT_EQ(shown()[i], expected.cells[i]) << "cell " << i;
    // The key line: red letters, its spaces transparent.
    const char* line = "(F5 - Snake, ESC - Quit)";
    for (int c = 0; line[c] != '\0'; ++c) {
        // A space leaves the image's cell visible. Each letter is its character ORed with 0x0400.
        const uint16_t want = line[c] == ' ' ? expected.cells[49 * 80 + c] : static_cast<uint16_t>(0x0400 | line[c]);
        EXPECT_EQ(cell(49, c), want) << c;
    }
    platform_.holdKey(Key::F5);
    // With F5 held, this frame still draws the end screen and then switches to 304. Releasing the
    // key afterwards does not switch back.
    frameAt(190020);
    EXPECT_EQ(state(), 304) << "the end screen was shown once more";
    platform_.releaseKeys();
    frameAt(190040);
    EXPECT_EQ(state(), 304);
}

}  // namespace
