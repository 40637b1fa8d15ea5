// The scene states of the show's script. The numbers are the ones written to states.tsv and
// shown in recordings, so they never change; the order of the script lives in Script.cpp.
#pragma once

#include <cstdint>

enum class SceneState : int32_t {
    PrepareFire = 0,
    Opening = 1,
    Title = 100,
    Dancers = 400,
    Horns = 450,
    Strip = 470,
    Greetings = 300,
    SnakeAutopilot = 304,
    SnakePlayer = 305,
    Pan = 700,
    Fountain = 600,
    Spectrum = 500,
    Waves = 630,
    Credits = 650,
    Finale = 200,
    EndScreen = 999,
};

inline int32_t stateNumber(SceneState s) {
    return static_cast<int32_t>(s);
}
