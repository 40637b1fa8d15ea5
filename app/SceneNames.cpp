/*
 * Keeps one table of every scene state in play order, with its short name and start beat. Lookup
 * by state number, lookup by a viewer's word, labels and the scene list all read that table. The
 * beat-to-ms conversion puts a fresh start 5 ms inside a beat so the script lands on that beat's
 * scene.
 */
#include "app/SceneNames.h"

#include <cctype>
#include <cstdio>

namespace {

// The start beats are the cues each scene waits for in the script (app/*Scenes.cpp): the
// script moves on in the first frame whose music time is past the beat's start.
const std::vector<SceneInfo> kScenes = {
    {SceneState::PrepareFire, "stars", 0},
    {SceneState::Opening, "fire", 0},
    {SceneState::Title, "title", 44},
    {SceneState::Dancers, "dancers", 108},
    {SceneState::Horns, "horns", 172},
    {SceneState::Strip, "strip", 178},
    {SceneState::Greetings, "snake panel", 228},
    {SceneState::Pan, "theme", 324},
    {SceneState::Fountain, "fountain", 388},
    {SceneState::Spectrum, "spectrum", 420},
    {SceneState::Waves, "waves", 452},
    {SceneState::Credits, "credits", 484},
    {SceneState::Finale, "finale", 517},
    {SceneState::EndScreen, "end screen", 557},
    {SceneState::SnakeAutopilot, "snake autopilot", -1},
    {SceneState::SnakePlayer, "snake player", -1},
};

// Lower-cases and turns '-' and '_' into spaces, so "End_Screen" and "end-screen" both match the
// table's "end screen".
std::string normalised(const std::string& word) {
    std::string out;
    for (char c : word) {
        if (c == '-' || c == '_') c = ' ';
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace

const std::vector<SceneInfo>& sceneTable() {
    return kScenes;
}

const SceneInfo* sceneByState(int32_t state) {
    for (const SceneInfo& scene : kScenes)
        if (stateNumber(scene.state) == state) return &scene;
    return nullptr;
}

const SceneInfo* findScene(const std::string& word) {
    const std::string wanted = normalised(word);
    if (wanted.empty()) return nullptr;
    // Only a word of one to four digits counts as a state number, which keeps std::stoi in range:
    // "0400" gives 400, Dancers. A longer digit string falls through to the name match, where no
    // name is all digits.
    bool digits = wanted.size() <= 4;
    for (char c : wanted) digits = digits && c >= '0' && c <= '9';
    // An unknown number such as "401" gives nullptr from sceneByState, not a name match.
    if (digits) return sceneByState(std::stoi(wanted));
    for (const SceneInfo& scene : kScenes)
        if (wanted == scene.name) return &scene;
    return nullptr;
}

std::string sceneLabel(int32_t state) {
    const SceneInfo* scene = sceneByState(state);
    if (scene == nullptr) return "state " + std::to_string(state);
    return std::to_string(state) + " " + scene->name;
}

int32_t beatStartMs(int beat) {
    // Beat 44 gives 300 * 44 - 5 = 13195 ms, 5 ms after the beat's start at 13190; any beat at or
    // below 0 gives 0.
    return beat <= 0 ? 0 : 300 * beat - 5;
}

std::string sceneListText() {
    std::string text = "state  name             beat  time\n";
    char line[96];
    for (const SceneInfo& scene : kScenes) {
        if (scene.startBeat < 0) {
            std::snprintf(line, sizeof line, "%5d  %-15s  F5/F6 from beat 550\n", stateNumber(scene.state), scene.name);
        } else {
            // The listed time is the plain 300 ms-a-beat time, without the 10 ms offset: beat 108
            // gives 32400 ms, shown as "0:32.4".
            const int ms = scene.startBeat * 300;
            std::snprintf(line, sizeof line, "%5d  %-15s  %4d  %d:%02d.%d\n", stateNumber(scene.state), scene.name,
                          scene.startBeat, ms / 60000, ms / 1000 % 60, ms / 100 % 10);
        }
        text += line;
    }
    return text;
}
