// Decoding the music before the show asks for it, for the build without threads: the page
// calls prepareMusic while it waits for the visitor's click, and the next DecodeAhead::start
// of the same path takes the samples at once. The page may also hand in samples its worker
// decoded, even while it decodes them. Holds one file's samples (about 32 MB for the
// show's three minutes) until then.
#pragma once

#include <memory>
#include <string>

#include "audio/PcmStore.h"

// Decodes path whole; false with the decoder's reason, as DecodeAhead::start gives it.
bool prepareMusic(const std::string& path, std::string* why);
// The samples prepared and not yet taken, or nullptr.
const PcmStore* preparedMusic();
// The page's decoding worker (this same decoder) hands the samples over as it decodes them:
// beginPreparedMusic starts an empty store as the prepared music of path, appendPreparedMusic
// adds frames to it wherever it is now (taken by a show or not) and finishPreparedMusic ends
// it. A show may start on a store that still grows; the page's clock waits for its frames.
void beginPreparedMusic(const std::string& path);
void appendPreparedMusic(const int16_t* samples, int64_t frames);
void finishPreparedMusic();
// Frames of the store the worker still fills, or -1 when none grows (decoded whole).
int64_t growingMusicFrames();
