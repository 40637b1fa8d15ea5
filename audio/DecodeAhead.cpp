/*
 * Decodes the first block on the caller's thread and the rest on a worker. The worker uses the
 * decoder and appends to the store until stop() joins it. The store is made before the thread
 * starts and is dropped only after the join.
 */
#include "audio/DecodeAhead.h"

#include <time.h>

#include <vector>

namespace {

int64_t threadCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    // CPU time of the calling thread, so it measures the worker when called from decodeRest.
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
    // Both flags are reset before the thread exists, so a stop flag left from an earlier file
    // cannot end this one at once.
    worker = std::thread(&DecodeAhead::decodeRest, this);
    return true;
}

void DecodeAhead::decodeRest() {
    std::vector<int16_t> buffer(kBlockFrames * PcmStore::kChannels);
    while (!stopping.load(std::memory_order_relaxed)) {
        const int64_t got = decoder.decode(buffer.data(), kBlockFrames);
        // A short append, where the store took fewer frames than given, also ends decoding.
        if (got <= 0 || pcm->append(buffer.data(), got) < got) break;
        workerCpu.store(threadCpuNs(), std::memory_order_release);
    }
    decoder.close();
    workerCpu.store(threadCpuNs(), std::memory_order_release);
    // Last: readers waiting for the end wake up only once the decoder is done with the file.
    pcm->finish();
}

void DecodeAhead::stop() {
    if (worker.joinable()) {
        stopping.store(true);
        worker.join();
    }
    // Also closes a decoder that no worker ran on, and drops the samples only after the join.
    decoder.close();
    pcm.reset();
}
