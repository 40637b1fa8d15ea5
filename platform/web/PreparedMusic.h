// Decoding the music before the show asks for it, for the build without threads: the page
// calls prepareMusic while it waits for the visitor's click, and the next DecodeAhead::start
// of the same path takes the samples at once. Holds one file's samples (about 32 MB for the
// show's three minutes) until then.
#pragma once

#include <string>

// Decodes path whole; false with the decoder's reason, as DecodeAhead::start gives it.
bool prepareMusic(const std::string& path, std::string* why);
