// Fuzz target: any bytes as a music file, decoded from memory. Opening must either fail with a
// reason or give a stream that decodes in bounded steps to its end, never more frames than
// asked for, and never a crash or a hang on broken frames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/Mp3Decoder.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Mp3Decoder decoder;
    std::string why;
    if (!decoder.openMemory(data, size, &why)) {
        check(!why.empty());
        return 0;
    }
    // An MP3 frame carries at most 1152 samples; resampling to 44.1 kHz from 8 kHz makes a
    // byte of input worth a few hundred frames at the very most.
    const int64_t bound = static_cast<int64_t>(size) * 1024 + 44100;
    std::vector<int16_t> buffer(1000 * 2);
    int64_t total = 0;
    for (int step = 0; step < 1000000; ++step) {
        const int64_t want = 1 + step % 1000;
        const int64_t got = decoder.decode(buffer.data(), want);
        check(got >= 0 && got <= want);
        if (got == 0) break;
        total += got;
        check(total <= bound);
    }
    check(decoder.decode(buffer.data(), 1000) == 0);
    return 0;
}
