// States 400, 450 and 470: dancers over the rotozoomer, the horns, the bars with the strip.
#include <cmath>
#include <numbers>

#include "app/Demo.h"

void Demo::danceScene() {
    BeatClock& clock = *beatClock;
    // From beat 124, the rotozoomer's mode follows the beat, cycling 0 to 3.
    if (clock.isPast(124, 1)) rotoZoomer->setMode(clock.currentBeat() % 4);
    rotoZoomer->step();
    const int k = clock.currentBeat() % 4;
    if (clock.isPast(140, 1)) {
        const double d = ports.music.musicTime() - clock.beatTime(140);
        // The fifth argument grows with the square of the time since beat 140: 1000 ms gives
        // 1000000 / 1100000, about 0.91.
        danceImages[k]->drawRotoZoomClamped(219, 0, 0, 0, d * d / 1100000.0, 1.0, 1.0);
    } else {
        danceImages[k]->draw(219, 0, 0, 0);
        // The fill comes after the dancer, so on those steps it covers the picture.
        if (clock.currentStep(8) % 8 == 0) screen->fill(219, 15, 15);
    }
    if (clock.isPast(172, 1)) state = SceneState::Horns;
}

void Demo::hornScene() {
    BeatClock& clock = *beatClock;
    const double sinceTheme = ports.music.musicTime() - clock.beatTime(76);
    // Because 0.00390625 is 1/256, the cosine repeats every 512 ms, and z swings between 0.775 and
    // 1.025.
    const double z = 0.9 - 0.125 * std::cos(sinceTheme * std::numbers::pi * 0.00390625);
    if (clock.isWithin(172, 1, 1)) {
        hornImages[clock.currentStep(2) % 4]->drawRotoZoom(219, 0, 0, 0, 0.0, z, z);
    } else if (clock.isWithin(173, 1, 1)) {
        hornImages[3]->drawRotoZoom(219, 0, 0, 0, 0.0, z, z);
    } else if (clock.isWithin(174, 4, 1)) {
        const int index = 3 - (clock.currentStep(2) % 4);
        // w grows by 1 every 100 ms after beat 174, so 400 ms in, the horn is drawn at 5.
        const double w = (ports.music.musicTime() - clock.beatTime(174)) / 100.0 + 1.0;
        hornImages[index]->drawRotoZoom(219, 0, 0, 0, 0.0, w, w);
    } else {
        // The frame that switches to Strip draws no horn.
        state = SceneState::Strip;
    }
}

void Demo::barsScene() {
    BeatClock& clock = *beatClock;
    stars->step();
    if (!clock.isPast(204, 1)) {
        sineBars->drawBack(0);
        sineBars->drawBack(1);
        const double phase = static_cast<double>(ports.ticks.tickCount()) / 350.0;
        // The picture shifts one column for every 10 ms since beat 179.
        const int columnOffset = (ports.music.musicTime() - clock.beatTime(179)) / 10;
        fastintroImage->waveRows(219, 0, phase, 4.5, -0.025, columnOffset);
        sineBars->drawFront(0);
        sineBars->drawFront(1);
    } else if (!clock.isPast(220, 1)) {
        sineBars->drawBack(0);
        sineBars->drawBack(1);
        // The nick picture changes every two beats, so all 8 pass in 16 beats.
        nickImages[(clock.currentBeat() % 16) / 2]->draw(219, 0, 0, 0);
        sineBars->drawFront(0);
        sineBars->drawFront(1);
    } else if (!clock.isPast(228, 1)) {
        double z = 1.0;
        // The zoom holds at 1 until beat 224, then grows by 1 every 100 ms.
        if (clock.isPast(224, 1)) z = (ports.music.musicTime() - clock.beatTime(224)) / 100.0 + 1.0;
        zudadeImage->drawRotoZoom(219, 0, 0, 0, std::numbers::pi / 2, z, z);
    } else {
        state = SceneState::Greetings;
    }
}
