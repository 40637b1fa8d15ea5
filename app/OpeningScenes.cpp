// States 0, 1 and 100: the rising fire with the letter panel, then the swinging title.
#include <cmath>
#include <numbers>

#include "app/Demo.h"
#include "app/GlowDiamonds.h"

// Runs for a single frame: it sets up and fuels the fire, draws nothing, and hands over to the
// opening.
void Demo::prepareFire() {
    fireA->setParams(3.5, 0.03, 0.014);
    fireA->startFuel();
    state = SceneState::Opening;
}

void Demo::openingScene() {
    BeatClock& clock = *beatClock;
    // The frame that switches is left blank; the title draws from the next frame on.
    if (clock.isPast(44, 1)) {
        state = SceneState::Title;
        return;
    }
    const bool flashBeat =
        clock.isWithin(12, 1, 1) || clock.isWithin(20, 2, 1) || clock.isWithin(28, 1, 1) || clock.isWithin(36, 1, 1);
    // On the flash beats 12, 20–21, 28 and 36, every fourth step is a full white fill, and the
    // return skips the stars and the fire for that frame.
    if (flashBeat && clock.currentStep(4) % 4 == 0) {
        screen->fill(219, 15, 15);
        return;
    }
    stars->step();
    // Before beat 10, only the stars are drawn.
    if (!clock.isPast(10, 1)) return;
    fireA->burn(clock.isPast(28, 1) ? 254 : -1);

    if (clock.isWithin(12, 6, 1)) {
        // Beats 12 to 17 show letters 0 to 5.
        letterPanel->setLetter(clock.currentBeat() - 12, 1);
    } else if (clock.isWithin(18, 1, 1)) {
        // During beat 18, steps 72 to 75 give (0·3)/4+6 = 6, then 6, 7 and 8.
        letterPanel->setLetter(((clock.currentStep(4) - 72) * 3) / 4 + 6, 1);
    } else if (clock.isWithin(20, 6, 1)) {
        letterPanel->setDigit(-1, 0);
        // Beats 20 to 25 pass -1 to 4.
        letterPanel->setDigit(clock.currentBeat() - 21, 1);
    } else if (clock.isWithin(26, 2, 1)) {
        const int cues[3][2] = {{104, 5}, {107, 6}, {110, 7}};
        // Each cue already reached is applied in order, so the latest one passed decides the
        // digit: 5, then 6, then 7.
        for (const auto& cue : cues) {
            if (clock.isPast(cue[0], 4)) {
                letterPanel->setDigit(-1, 0);
                letterPanel->setDigit(cue[1], 1);
            }
        }
    } else if (clock.isWithin(28, 8, 1)) {
        letterPanel->setDigit(-1, 0);
        gimlebuImage->draw(219, 0, 0, 0);
    } else if (clock.isPast(36, 1)) {
        letterPanel->setLetter(clock.currentBeat() - 36, 0);
        letterPanel->setDigit(-1, 0);
        // stopFuel is called in every frame from beat 39 on.
        if (clock.isPast(39, 1)) fireA->stopFuel();
        gimlebuImage->draw(219, 0, 0, 0);
        yearImage->draw(219, 0, 0, 0);
    }
    // The panel is drawn every frame from beat 10, even when no branch changed it.
    letterPanel->draw();
}

void Demo::titleScene() {
    BeatClock& clock = *beatClock;
    if (clock.isPast(108, 1)) {
        state = SceneState::Dancers;
        return;
    }
    const bool beforeEnd = !clock.isPast(104, 1);
    if (beforeEnd) {
        greywallImage->draw(176, 0, 0, 0);
        for (int i = 0; i < 8; ++i) {
            const double t = ports.music.musicTime();
            // Each letter lags the one before by 0.25 rad, and dx stays between -72 and 0.
            const int dx = static_cast<int>(36.0 * std::sin(t / 1000.0 - 0.25 * i) - 36.0);
            // Each letter sits 6 rows above the one before.
            titleLetters[i]->draw(219, 0, dx, -1 - 6 * i);
        }
    }
    if (clock.isWithin(44, 24, 1)) {
        zudadeImage->draw(219, 0, 0, 0);
    } else if (clock.isWithin(68, 4, 1)) {
        const double dt = ports.music.musicTime() - clock.beatTime(68);
        zudadeImage->drawRotoZoom(219, 0, 0, 0, dt * 0.0012, 1.0, 1.0);
    } else if (clock.isWithin(72, 4, 1)) {
        zudadeImage->drawRotoZoom(219, 0, 0, 0, std::numbers::pi / 2, 1.0, 1.0);
    } else if (clock.isWithin(76, 28, 1)) {
        const double dt = ports.music.musicTime() - clock.beatTime(76);
        // The x zoom swings between 1 and 3, repeating every 256 ms.
        zudadeImage->drawRotoZoom(219, 0, 0, 0, std::numbers::pi / 2, 2.0 - std::cos(dt * std::numbers::pi * 0.0078125), 1.0);
    } else if (clock.isWithin(102, 6, 1)) {
        zudadeImage->drawRotoZoom(219, 0, 0, 0, std::numbers::pi / 2, 1.0, 1.0);
    }
    // The glows stop at beat 104, together with the letters and the wall.
    if (!clock.isPast(104, 1)) glowDiamonds(*screen, ports.music.musicTime());
}
