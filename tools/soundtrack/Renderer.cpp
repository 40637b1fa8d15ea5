#include "tools/soundtrack/Renderer.h"

#include <algorithm>

#include "tools/soundtrack/Mixer.h"
#include "tools/soundtrack/Voice.h"

namespace soundtrack {

namespace {
// Runs a voice from its start up to `until` without listening to it.
void catchUp(Voice& voice, int64_t until, float* scratch) {
    int64_t at = voice.start;
    while (at < until) {
        const int count = static_cast<int>(std::min<int64_t>(kBlock, until - at));
        voice.render(scratch, count);
        at += count;
    }
}
}  // namespace

std::vector<float> renderSection(const Score& score, int64_t from, int64_t to, bool dynamics) {
    std::vector<float> out(static_cast<size_t>(2 * std::max<int64_t>(0, to - from)), 0.0f);
    if (to <= from) return out;
    const int64_t warmFrom = std::max<int64_t>(0, from - kPreroll);
    const std::vector<Event>& events = score.events;

    Mixer mixer(dynamics);
    std::vector<Voice> voices;
    std::vector<float> signal(kBlock);
    std::vector<float> block(2 * kBlock);
    size_t next = 0;

    // The master chain gives each sample back kLatency samples late: run on that much further.
    const int64_t runTo = to + Master::kLatency;
    for (int64_t first = warmFrom; first < runTo; first += kBlock) {
        const int count = static_cast<int>(std::min<int64_t>(kBlock, runTo - first));
        const int64_t last = first + count;
        mixer.beginBlock(first, count);
        // Start every voice whose event begins before this block ends and still sounds in it.
        while (next < events.size() && events[next].start < last) {
            const Event& event = events[next];
            if (event.start + voiceLife(event) > first) {
                voices.emplace_back();
                Voice& voice = voices.back();
                voice.begin(event, static_cast<int>(next));
                if (voice.start < first) catchUp(voice, first, signal.data());
                if (event.instrument == Instrument::Kick) mixer.kickAt(event.start, event.velocity);
            }
            ++next;
        }
        for (Voice& voice : voices) {
            const int offset = static_cast<int>(std::max<int64_t>(0, voice.start - first));
            const int stop = static_cast<int>(std::min<int64_t>(last, voice.end) - first);
            if (stop <= offset) continue;
            voice.render(signal.data(), stop - offset);
            mixer.add(events[static_cast<size_t>(voice.eventIndex)], signal.data(), offset, stop - offset);
        }
        voices.erase(std::remove_if(voices.begin(), voices.end(), [last](const Voice& v) { return v.end <= last; }),
                     voices.end());
        mixer.endBlock(block.data());
        // Only the asked-for stretch is kept; the pre-roll just warms the effects.
        for (int i = 0; i < count; ++i) {
            const int64_t at = first + i - Master::kLatency;
            if (at < from || at >= to) continue;
            const size_t to2 = 2 * static_cast<size_t>(at - from);
            out[to2] = block[2 * static_cast<size_t>(i)];
            out[to2 + 1] = block[2 * static_cast<size_t>(i) + 1];
        }
    }
    return out;
}

}  // namespace soundtrack
