#include "app/live/SceneSkip.h"

#include <algorithm>

#include "app/SceneNames.h"

namespace {

constexpr int32_t kSeekMs = 10000;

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
    const bool seeks = control == Control::SeekForward || control == Control::SeekBack ||
                       control == Control::NextScene || control == Control::SceneStart;
    if (!seeks || seekingOff(state)) return -1;
    if (control == Control::SeekForward) return std::max(0, musicMs) + kSeekMs;
    if (control == Control::SeekBack) return std::max(0, musicMs - kSeekMs);
    const auto& table = sceneTable();
    int index = timelineIndex(state);
    if (index < 0) return -1;
    if (control == Control::NextScene) {
        // The next scene that starts later (states 0 and 1 share beat 0).
        const int beat = table[index].startBeat;
        while (index < static_cast<int>(table.size()) && table[index].startBeat >= 0 && table[index].startBeat <= beat)
            ++index;
        if (index >= static_cast<int>(table.size()) || table[index].startBeat < 0) return -1;
        return beatStartMs(table[index].startBeat);
    }
    if (quickRepeat) {
        const int beat = table[index].startBeat;
        while (index > 0 && table[index].startBeat >= beat) --index;
    }
    return beatStartMs(table[index].startBeat);
}
