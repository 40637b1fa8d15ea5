// A sounding note: its event's index, the samples it spans (from the event's start until its
// release has died away, about 60 dB down) and its instrument's synthesiser state. Rendering is
// dispatched once per block, never per sample.
#pragma once

#include <cstdint>
#include <variant>

#include "tools/soundtrack/Drums.h"
#include "tools/soundtrack/Event.h"
#include "tools/soundtrack/Sweeps.h"
#include "tools/soundtrack/Tonal.h"

namespace soundtrack {

// Samples from an event's start to the end of its sound.
int64_t voiceLife(const Event& event);

struct Voice {
    using State = std::variant<KickVoice, SnareVoice, ClapVoice, MetalVoice, TomVoice, ShakerVoice, BassVoice,
                               SawStackVoice, LeadVoice, PluckVoice, BellVoice, RiserVoice, ImpactVoice>;

    int eventIndex = 0;
    int64_t start = 0;
    int64_t end = 0;
    State state;

    // The seed makes each note's noise its own and the same in every render.
    void begin(const Event& event, int index);

    void render(float* out, int count) {
        std::visit([out, count](auto& voice) { voice.render(out, count); }, state);
    }
};

}  // namespace soundtrack
