// Encodes interleaved stereo floats (44,100 Hz, -1 to 1) as an MP3 file with LAME: joint stereo,
// VBR of about 190 kb/s, and the LAME/Xing tag in the first frame, so decoders know the exact
// number of samples and skip the encoder's delay. Writes through a temporary file and renames it,
// so a failed run never leaves a truncated file. Returns false and says why on failure.
#pragma once

#include <string>
#include <vector>

namespace soundtrack {

bool writeMp3(const std::string& path, const std::vector<float>& interleaved, std::string& error);

}  // namespace soundtrack
