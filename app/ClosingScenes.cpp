// States 630, 650, 200 and 999, and the snake states 304 and 305.
#include <cmath>

#include "app/Demo.h"

// The swing is timed from beat 452 and the phase from the tick count, so it moves even when the
// music is paused. The amplitude runs from 1 to 13 and the frequency from 0.2 to 0.8, each on its
// own slow cosine so the two drift apart. Once past beat 484 the state moves to the credits.
void Demo::swayScene() {
    BeatClock& clock = *beatClock;
    const double phase = static_cast<double>(ports.ticks.tickCount()) / 50.0;
    const double amplitude = 7.0 + 6.0 * std::cos((ports.music.musicTime() - clock.beatTime(452)) / 1700.0);
    const double frequency = 0.5 + 0.3 * std::cos((ports.music.musicTime() - clock.beatTime(452)) / 1900.0);
    dividiImage->waveColumns(219, -1, phase, amplitude, frequency);
    if (clock.isPast(484, 1)) state = SceneState::Credits;
}

// Before beat 500 the first pair of images is shown, and from beat 500 the second pair, over a
// plasma background. The rotation value sin(musicTime / 100π) / 3 swings between -1/3 and 1/3.
// Once past beat 517 the state moves to the finale.
void Demo::creditsScene() {
    BeatClock& clock = *beatClock;
    plasma->draw(176);
    const bool second = clock.isPast(500, 1);
    Image& nick = second ? *vebbeloImage : *torvquilImage;
    nick.drawRotoZoom(219, 0, 0, 0, std::sin(ports.music.musicTime() / 314.1592653589793) / 3.0, 1.0, 1.0);
    Image& title = second ? *musicImage : *codeImage;
    title.waveRows(219, 0, static_cast<double>(ports.ticks.tickCount()) / 150.0, 1.5, 0.3, 0);
    if (clock.isPast(517, 1)) state = SceneState::Finale;
}

void Demo::logoScene() {
    logos.draw(*screen, 9, 15, 4, 32);
    blocks->draw(beatClock->currentStep(4));
    if (beatClock->isPast(557, 1)) state = SceneState::EndScreen;
}

void Demo::endScene() {
    const uint32_t tick = ports.ticks.tickCount();
    // The first call latches its own tick, so the rotation starts at 0 whatever time the end
    // screen is reached.
    if (!endStarted) {
        endStarted = true;
        endStartTick = tick;
    }
    // tick - endStartTick is unsigned, so the elapsed count stays right even if the tick counter
    // wraps past 2^32.
    zudadeImage->drawRotoZoom(219, 0, 0, 0, static_cast<double>(tick - endStartTick) / 500.0, 1.0, 1.0);
    screen->putText(screen->height - 1, 0, "(F5 - Snake, ESC - Quit)", 4, 0);
}

void Demo::snakeScene(bool player) {
    stars->step();
    // The player flag is passed straight through to the snake; the tick count is cast to a signed
    // 32-bit value.
    snake->tick(static_cast<int32_t>(ports.ticks.tickCount()), player, true);
}
