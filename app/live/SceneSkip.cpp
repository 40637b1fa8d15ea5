/*
 * Turns a viewer control, the current scene state and the music time into the music time the show
 * should start afresh at. Seek controls add a fixed step to the music time. Scene controls find
 * the state in the scene table and return beatStartMs of a neighbouring entry's start beat.
 * Entries with a negative start beat lie outside the timeline: timelineIndex never matches them,
 * and the next-scene scan stops at them.
 */
#include "app/live/SceneSkip.h"

#include <algorithm>

#include "app/SceneNames.h"
#include "app/live/ViewerControls.h"

namespace {

constexpr int32_t kSeekMs = 10000;
constexpr int32_t kShortSeekMs = 5000;
constexpr int32_t kLongSeekMs = 60000;

// How far a seek control moves (negative: back), 0 for the others.
int32_t seekStep(Control control) {
    switch (control) {
        case Control::SeekForward:
            return kSeekMs;
        case Control::SeekBack:
            return -kSeekMs;
        case Control::SeekForwardShort:
            return kShortSeekMs;
        case Control::SeekBackShort:
            return -kShortSeekMs;
        case Control::SeekForwardLong:
            return kLongSeekMs;
        case Control::SeekBackLong:
            return -kLongSeekMs;
        default:
            return 0;
    }
}

// The index in the timeline part of the scene table, or -1.
int timelineIndex(int32_t state) {
    const auto& table = sceneTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (stateNumber(table[i].state) == state && table[i].startBeat >= 0) return static_cast<int>(i);
    return -1;
}

}  // namespace

bool seekingOff(int32_t state) {
    return state == stateNumber(SceneState::SnakeAutopilot) || state == stateNumber(SceneState::SnakePlayer);
}

int32_t seekTargetMs(Control control, int32_t state, int32_t musicMs, bool quickRepeat) {
    if (control == Control::Restart) return 0;
    const int32_t step = seekStep(control);
    const bool seeks = step != 0 || control == Control::NextScene || control == Control::SceneStart;
    if (!seeks || seekingOff(state)) return -1;
    // A negative music time counts as 0 and the sum is clamped at 0: at 3000 ms, SeekBack gives
    // max(0, 3000 - 10000) = 0 and SeekForwardLong gives 63000.
    if (step != 0) return std::max(0, std::max(0, musicMs) + step);
    const auto& table = sceneTable();
    int index = timelineIndex(state);
    if (index < 0) return -1;
    if (control == Control::NextScene) {
        // The next scene that starts later (states 0 and 1 share beat 0).
        const int beat = table[index].startBeat;
        // Skips every entry whose start beat is not later, so states sharing a beat go on to the
        // next distinct beat; running off the table or into a negative beat means there is no
        // later scene.
        while (index < static_cast<int>(table.size()) && table[index].startBeat >= 0 && table[index].startBeat <= beat)
            ++index;
        if (index >= static_cast<int>(table.size()) || table[index].startBeat < 0) return -1;
        return beatStartMs(table[index].startBeat);
    }
    // Walks back to the nearest entry with a smaller start beat, stopping at index 0, so a quick
    // repeat in the first scene returns that scene's own start.
    if (quickRepeat) {
        const int beat = table[index].startBeat;
        while (index > 0 && table[index].startBeat >= beat) --index;
    }
    return beatStartMs(table[index].startBeat);
}
