/*
 * A ping-pong echo: the send enters the left line only, and each line feeds the other through a
 * low-pass, so repeats alternate sides and darken.
 */
#include "tools/soundtrack/Echo.h"

#include "tools/soundtrack/Units.h"

namespace soundtrack {

namespace {
// A dotted eighth: three quarters of a beat, rounded to a whole sample.
const int kEchoLength = (kSamplesPerBeat * 3 + 2) / 4;
}  // namespace

Echo::Echo() : lines{DelayLine(kEchoLength), DelayLine(kEchoLength)} {
    darken[0].tune(3500.0f);
    darken[1].tune(3500.0f);
}

void Echo::process(const float* send, float* left, float* right, int count) {
    for (int i = 0; i < count; ++i) {
        const float fromLeft = lines[0].read();
        const float fromRight = lines[1].read();
        lines[0].write(send[i] + feedback * darken[0].lowPass(fromRight));
        lines[1].write(feedback * darken[1].lowPass(fromLeft));
        left[i] += fromLeft;
        right[i] += fromRight;
    }
}

}  // namespace soundtrack
