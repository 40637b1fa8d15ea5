// DecodeAhead for a build without threads (WebAssembly without pthreads): start() decodes the
// whole file on the caller's thread and finishes the store before it returns, so every wait
// of the readers is already over. Same decoder, same blocks, same samples as the worker.
// The page may decode the music before the show asks for it (prepareMusic), while the visitor
// has not pressed Start yet; start() then takes those samples instead of decoding again. A
// store decoded to its end, or one the page's worker is still filling, goes back there when
// its reader stops, so the page's seeks, which start the show afresh, do not decode the music
// again.
#include <time.h>

#include <vector>

#include "audio/DecodeAhead.h"
#include "platform/web/PreparedMusic.h"

namespace {

int64_t processCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

struct Prepared {
    std::string path;
    std::unique_ptr<PcmStore> pcm;
};

Prepared& prepared() {
    static Prepared music;
    return music;
}

// The store the page's worker still fills, owned by prepared() or by the show that took it.
PcmStore* growing = nullptr;

// Replaces the prepared music, forgetting the growing store if it goes with it.
void setPrepared(Prepared music) {
    if (prepared().pcm && prepared().pcm.get() == growing) growing = nullptr;
    prepared() = std::move(music);
}

// The file the reader now running decodes.
std::string& startedPath() {
    static std::string path;
    return path;
}

// The first block, refused when it holds no audio, as the native DecodeAhead does.
std::unique_ptr<PcmStore> firstBlock(Mp3Decoder& decoder, std::string* why) {
    auto store = std::make_unique<PcmStore>();
    std::vector<int16_t> buffer(DecodeAhead::kBlockFrames * PcmStore::kChannels);
    const int64_t first = decoder.decode(buffer.data(), DecodeAhead::kBlockFrames);
    if (first <= 0) {
        decoder.close();
        if (why) *why = "holds no decodable MPEG audio";
        return nullptr;
    }
    store->append(buffer.data(), first);
    return store;
}

void decodeToEnd(Mp3Decoder& decoder, PcmStore& pcm) {
    std::vector<int16_t> buffer(DecodeAhead::kBlockFrames * PcmStore::kChannels);
    for (;;) {
        const int64_t got = decoder.decode(buffer.data(), DecodeAhead::kBlockFrames);
        if (got <= 0 || pcm.append(buffer.data(), got) < got) break;
    }
    decoder.close();
    pcm.finish();
}

}  // namespace

bool prepareMusic(const std::string& path, std::string* why) {
    Mp3Decoder decoder;
    if (!decoder.open(path, why)) return false;
    std::unique_ptr<PcmStore> store = firstBlock(decoder, why);
    if (!store) return false;
    decodeToEnd(decoder, *store);
    setPrepared(Prepared{path, std::move(store)});
    return true;
}

const PcmStore* preparedMusic() {
    return prepared().pcm.get();
}

void beginPreparedMusic(const std::string& path) {
    auto store = std::make_unique<PcmStore>();
    PcmStore* filling = store.get();
    setPrepared(Prepared{path, std::move(store)});
    growing = filling;
}

void appendPreparedMusic(const int16_t* samples, int64_t frames) {
    if (growing != nullptr) growing->append(samples, frames);
}

void finishPreparedMusic() {
    if (growing != nullptr) growing->finish();
    growing = nullptr;
}

int64_t growingMusicFrames() {
    return growing != nullptr ? growing->frames() : -1;
}

DecodeAhead::~DecodeAhead() {
    stop();
}

bool DecodeAhead::start(const std::string& path, std::string* why) {
    stop();
    stopping.store(false);
    workerCpu.store(0);
    startedPath() = path;
    if (prepared().pcm && prepared().path == path) {
        pcm = std::move(prepared().pcm);
        prepared().path.clear();
        return true;
    }
    if (!decoder.open(path, why)) return false;
    std::unique_ptr<PcmStore> store = firstBlock(decoder, why);
    if (!store) return false;
    pcm = std::move(store);
    const int64_t began = processCpuNs();
    decodeRest();
    workerCpu.store(processCpuNs() - began, std::memory_order_release);
    return true;
}

void DecodeAhead::decodeRest() {
    decodeToEnd(decoder, *pcm);
}

void DecodeAhead::stop() {
    decoder.close();
    // Decoded whole, or still being filled by the page: kept for the next show.
    if (pcm && (pcm->finished() || pcm.get() == growing) && !startedPath().empty())
        prepared() = Prepared{startedPath(), std::move(pcm)};
    startedPath().clear();
    pcm.reset();
}
