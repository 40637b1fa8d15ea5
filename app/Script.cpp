#include "app/Demo.h"
#include "platform/Platform.h"

// Each block tests the state as it stands when reached, so a scene that moves the state on
// lets the next scene (always later in this order) run in the same frame.
void Demo::runScript() {
    if (state == 0) prepareFire();
    if (state == 1) openingScene();
    if (state == 100) titleScene();
    if (state == 400) danceScene();
    if (state == 450) hornScene();
    if (state == 470) barsScene();
    if (state == 300) greetingsScene();
    if (state == 304) snakeScene(false);
    if (state == 305) snakeScene(true);
    if (state == 700) panScene();
    if (state == 600) fountainScene();
    if (state == 500) spectrumScene();
    if (state == 630) swayScene();
    if (state == 650) creditsScene();
    if (state == 200) logoScene();
    if (state == 999) endScene();
}

void Demo::checkSnakeKeys() {
    if (!beatClock->isPast(550, 1)) return;
    if (platform().keyState(KeyF5) != 0) state = 304;
    if (platform().keyState(KeyF6) != 0) state = 305;
}
