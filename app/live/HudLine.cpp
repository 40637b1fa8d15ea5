/*
 * Builds the viewer's one-line display from a snapshot of facts, fixed pieces first, then the
 * optional ones kept only while the line fits 80 characters.
 */
#include "app/live/HudLine.h"

#include <cstdio>

#include "app/SceneNames.h"

std::string minutesSeconds(int32_t ms) {
    // A negative time shows as 0:00.
    if (ms < 0) ms = 0;
    char text[24];
    std::snprintf(text, sizeof text, "%d:%02d", ms / 60000, ms / 1000 % 60);
    return text;
}

std::string hudLine(const HudFacts& f) {
    std::string line = f.paused ? " paused  " : " ";
    line += minutesSeconds(f.musicMs) + "/" + (f.lengthMs < 0 ? std::string("?:??") : minutesSeconds(f.lengthMs));
    line += "  beat " + std::to_string(f.beat);
    line += "  scene " + sceneLabel(f.state);
    line += "  " + std::to_string(f.fps) + " fps";
    if (f.dropped > 0) line += " " + std::to_string(f.dropped) + " drop";
    // The offset stays empty when there is sound but offsetShown is false, so nothing is added for
    // it.
    char offset[32] = "";
    if (!f.silence.empty())
        std::snprintf(offset, sizeof offset, "  no sound");
    else if (f.offsetShown)
        std::snprintf(offset, sizeof offset, "  av %+d ms", static_cast<int>(f.offsetMs));
    const std::string mode = f.mode.empty() ? std::string() : "  " + f.mode;
    const std::string message = f.message.empty() ? std::string() : "  " + f.message;
    // A message is what the viewer just asked about: it pushes the offset, then the mode out.
    if (line.size() + std::string(offset).size() + mode.size() + message.size() <= 80)
        line += offset + mode;
    else if (line.size() + mode.size() + message.size() <= 80)
        line += mode;
    line += message;
    // The fixed pieces and the message can still run past 80 together; the end is cut off.
    if (line.size() > 80) line.resize(80);
    return line;
}
