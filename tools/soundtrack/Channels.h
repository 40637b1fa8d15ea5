// The mixing desk: for each instrument its fader (linear gain), its sends to the reverb and to
// the echo (0 to 1 of the faded signal), and how deeply the kick ducks it (0 none, 1 silent at
// the kick's hit). One fixed table, so every section of the song is mixed alike.
#pragma once

#include "tools/soundtrack/Event.h"

namespace soundtrack {

struct Channel {
    float gain;
    float reverbSend;
    float echoSend;
    float duck;
};

const Channel& channelOf(Instrument instrument);

}  // namespace soundtrack
