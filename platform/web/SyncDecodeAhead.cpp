// DecodeAhead for a build without threads (WebAssembly without pthreads): start() decodes the
// whole file on the caller's thread and finishes the store before it returns, so every wait
// of the readers is already over. Same decoder, same blocks, same samples as the worker.
#include <time.h>

#include <vector>

#include "audio/DecodeAhead.h"

namespace {

int64_t processCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

}  // namespace

DecodeAhead::~DecodeAhead() {
    stop();
}

bool DecodeAhead::start(const std::string& path, std::string* why) {
    stop();
    if (!decoder.open(path, why)) return false;
    auto store = std::make_unique<PcmStore>();
    std::vector<int16_t> buffer(kBlockFrames * PcmStore::kChannels);
    const int64_t first = decoder.decode(buffer.data(), kBlockFrames);
    if (first <= 0) {
        decoder.close();
        if (why) *why = "holds no decodable MPEG audio";
        return false;
    }
    store->append(buffer.data(), first);
    pcm = std::move(store);
    stopping.store(false);
    workerCpu.store(0);
    const int64_t began = processCpuNs();
    decodeRest();
    workerCpu.store(processCpuNs() - began, std::memory_order_release);
    return true;
}

void DecodeAhead::decodeRest() {
    std::vector<int16_t> buffer(kBlockFrames * PcmStore::kChannels);
    for (;;) {
        const int64_t got = decoder.decode(buffer.data(), kBlockFrames);
        if (got <= 0 || pcm->append(buffer.data(), got) < got) break;
    }
    decoder.close();
    pcm->finish();
}

void DecodeAhead::stop() {
    decoder.close();
    pcm.reset();
}
