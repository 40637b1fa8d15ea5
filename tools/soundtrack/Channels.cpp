#include "tools/soundtrack/Channels.h"

namespace soundtrack {

namespace {
// In the order of Instrument. Drums sit dry and central in the mix, the melodic parts get space;
// pads and bass make room for the kick.
const Channel kChannels[kInstrumentCount] = {
    {0.75f, 0.00f, 0.00f, 0.00f},  // Kick
    {0.75f, 0.14f, 0.00f, 0.00f},  // Snare
    {0.60f, 0.22f, 0.00f, 0.00f},  // Clap
    {0.26f, 0.00f, 0.00f, 0.00f},  // ClosedHat
    {0.20f, 0.05f, 0.00f, 0.00f},  // OpenHat
    {0.32f, 0.10f, 0.00f, 0.00f},  // Crash
    {0.60f, 0.15f, 0.00f, 0.00f},  // Tom
    {0.33f, 0.10f, 0.00f, 0.00f},  // Shaker
    {0.55f, 0.00f, 0.00f, 0.35f},  // Bass
    {0.17f, 0.35f, 0.00f, 0.55f},  // Pad
    {0.30f, 0.18f, 0.00f, 0.15f},  // Brass
    {0.63f, 0.20f, 0.20f, 0.05f},  // Lead
    {0.34f, 0.25f, 0.18f, 0.30f},  // Pluck
    {0.24f, 0.45f, 0.25f, 0.00f},  // Bell
    {0.33f, 0.30f, 0.00f, 0.00f},  // Riser
    {0.50f, 0.10f, 0.00f, 0.00f},  // Impact
};
}  // namespace

const Channel& channelOf(Instrument instrument) {
    return kChannels[static_cast<int>(instrument)];
}

}  // namespace soundtrack
