// Decoding the music before the show asks for it, for the build without threads: the page
// calls prepareMusic while it waits for the visitor's click, and the next DecodeAhead::start
// of the same path takes the samples at once. The page may also hand in samples its worker
// decoded. Holds one file's samples (about 32 MB for the
// show's three minutes) until then.
#pragma once

#include <memory>
#include <string>

#include "audio/PcmStore.h"

// Decodes path whole; false with the decoder's reason, as DecodeAhead::start gives it.
bool prepareMusic(const std::string& path, std::string* why);
// The samples prepared and not yet taken, or nullptr.
const PcmStore* preparedMusic();
// Takes samples decoded elsewhere (the page's decoding worker runs this same decoder) as the
// prepared music of path.
void adoptPreparedMusic(const std::string& path, std::unique_ptr<PcmStore> pcm);
