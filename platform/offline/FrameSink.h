// Where an offline run puts its frames: one sink per output format. Each written frame
// carries its cells, the music time, the scene state when presented and the spectrum the
// show read in that frame (zeros when it read none).
#pragma once

#include <cstdint>
#include <string>

struct RecordedFrame {
    int64_t index;
    int32_t musicTime;
    int state;
    bool stateChanged;
    const uint16_t* cells;
    const float* spectrum;
};

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // false with error() set when the output cannot be written.
    virtual bool write(const RecordedFrame& frame) = 0;
    // Completes the files; called once, also after an interruption.
    virtual bool finish() = 0;
    virtual std::string error() const = 0;
};
