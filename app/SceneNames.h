// The scenes as a viewer knows them: each scene state's short name and the beat its scene
// starts on, in the order the show plays them, with the two snake states last (they start on
// F5/F6 from beat 550, not on a beat). Names are lower case words, at most 15 characters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/SceneState.h"

struct SceneInfo {
    SceneState state;
    const char* name;
    // The beat the scene starts on; -1 for the snake states.
    int startBeat;
};

// Every state, timeline order first, then the snake states.
const std::vector<SceneInfo>& sceneTable();

// The entry for a state; nullptr for a number that is no state.
const SceneInfo* sceneByState(int32_t state);

// The scene a word names: a state number or a name, ignoring case and taking '-' and '_' for
// spaces ("end-screen"). nullptr when nothing matches.
const SceneInfo* findScene(const std::string& word);

// "400 dancers", or "state N" for a number that is no state.
std::string sceneLabel(int32_t state);

// Where the music starts so that a show started afresh falls through its script to the scene
// running on beat: 5 ms inside the beat (300 b - 10 ms is its start; the stream counts whole
// samples, which may take a ms off), 0 for beat 0.
int32_t beatStartMs(int beat);

// The --list-scenes table: state, name, start beat and start time (m:ss.t), one scene a line.
std::string sceneListText();
