#include "app/Demo.h"

namespace {

struct ScriptStep {
    SceneState state;
    void (Demo::*scene)();
};

// Each step tests the state as it stands when reached, so a scene that moves the state on
// lets the next scene (always later in this order) run in the same frame: the order is
// behaviour, not bookkeeping.
constexpr ScriptStep kScript[] = {
    {SceneState::PrepareFire, &Demo::prepareFire},
    {SceneState::Opening, &Demo::openingScene},
    {SceneState::Title, &Demo::titleScene},
    {SceneState::Dancers, &Demo::danceScene},
    {SceneState::Horns, &Demo::hornScene},
    {SceneState::Strip, &Demo::barsScene},
    {SceneState::Greetings, &Demo::greetingsScene},
    {SceneState::SnakeAutopilot, &Demo::snakeAutopilotScene},
    {SceneState::SnakePlayer, &Demo::snakePlayerScene},
    {SceneState::Pan, &Demo::panScene},
    {SceneState::Fountain, &Demo::fountainScene},
    {SceneState::Spectrum, &Demo::spectrumScene},
    {SceneState::Waves, &Demo::swayScene},
    {SceneState::Credits, &Demo::creditsScene},
    {SceneState::Finale, &Demo::logoScene},
    {SceneState::EndScreen, &Demo::endScene},
};

}  // namespace

void Demo::runScript() {
    for (const ScriptStep& step : kScript) {
        if (state == step.state) (this->*step.scene)();
    }
}

void Demo::checkSnakeKeys() {
    if (!beatClock->isPast(550, 1)) return;
    if (ports.keys.keyState(Key::F5) != 0) state = SceneState::SnakeAutopilot;
    if (ports.keys.keyState(Key::F6) != 0) state = SceneState::SnakePlayer;
}
