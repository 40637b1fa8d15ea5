// States 300, 700, 600 and 500: the snake with the greetings, the panning logo, the
// fountain, and the flickering fire under the spectrum bars.
#include <cmath>

#include "app/Demo.h"

void Demo::greetingsScene() {
    BeatClock& clock = *beatClock;
    stars->step();
    if (clock.isWithin(228, 16, 1)) {
        // Reset in every frame: the snake stands still while the panel comes on.
        snake->reset(5);
        snake->drawPanel(false);
    } else {
        if (clock.isWithin(244, 16, 1)) {
            snake->drawPanel(false);
            snake->drawSnake(false);
        } else {
            snake->tick(static_cast<int32_t>(ports.ticks.tickCount() / 10u), false, false);
        }
        screen->putText(15, 56, "GREETS TO:", 15, 2);
        screen->putText(16, 57, greetings[(clock.currentBeat() / 4) % kGreetings], 15, 2);
    }
    if (clock.isPast(324, 1)) state = SceneState::Pan;
}

void Demo::panScene() {
    const double t = ports.music.musicTime();
    brakisZoomer->step();
    const int x = static_cast<int>(110.0 * std::sin(t / 1000.0) + 110.0);
    const int y = static_cast<int>(15.0 * std::cos(t / 710.0) + 15.0);
    brakmoImage->draw(219, 0, x, y);
    if (beatClock->isPast(388, 1)) state = SceneState::Fountain;
}

void Demo::fountainScene() {
    fountain->step();
    if (beatClock->isPast(420, 1)) state = SceneState::Spectrum;
}

void Demo::spectrumScene() {
    fireB->burnFlicker(176);
    // The bars read this frame's spectrum once, after the fire has drawn.
    float spectrum[kSpectrumSize];
    ports.music.spectrum(spectrum);
    spectrumBars->draw(*screen, spectrum);
    if (beatClock->isPast(452, 1)) state = SceneState::Waves;
}
