// The page's decoding worker's side of the module (web/salspura-decode.js): the music decoded
// by the show's own decoder as its bytes arrive, so the page can start the show once the
// opening seconds are decoded instead of after the whole download and decode. One stream at a
// time; the worker hands in the bytes it has and takes out 16-bit stereo frames at 44,100 Hz,
// the same samples a whole decode of the file gives (feeding in parts changes none of them).
#include <emscripten.h>

#include <string>

#include "audio/Mp3Decoder.h"

namespace {

Mp3Decoder& streamDecoder() {
    static Mp3Decoder decoder;
    return decoder;
}

}  // namespace

extern "C" {

// Opens the decoder on the bytes received so far (the file's start). 0 when it decodes; 1
// when these bytes are not enough to tell, or are no music: the worker tries again with more,
// and once it has the whole file, the reason (in the notice) is final.
EMSCRIPTEN_KEEPALIVE int salspura_stream_open(const unsigned char* bytes, int size) {
    std::string why;
    if (streamDecoder().openMemory(bytes, size > 0 ? static_cast<size_t>(size) : 0, &why)) return 0;
    EM_ASM({ Module.salspuraNotice(UTF8ToString($0)); }, why.c_str());
    return 1;
}

// The next bytes of the file, after those already given. 0, or 1 when the decoder refused them.
EMSCRIPTEN_KEEPALIVE int salspura_stream_feed(const unsigned char* bytes, int size) {
    return streamDecoder().feed(bytes, size > 0 ? static_cast<size_t>(size) : 0) ? 0 : 1;
}

// Decodes up to maxFrames interleaved frames into out; returns how many. 0 with
// salspura_stream_hungry() true: the bytes given so far are used up; else the music has ended.
EMSCRIPTEN_KEEPALIVE int salspura_stream_decode(int16_t* out, int maxFrames) {
    return static_cast<int>(streamDecoder().decode(out, maxFrames));
}

EMSCRIPTEN_KEEPALIVE int salspura_stream_hungry() {
    return streamDecoder().wantsMore() ? 1 : 0;
}

}  // extern "C"
