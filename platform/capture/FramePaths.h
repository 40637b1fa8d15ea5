// File names of the per-frame captures, and how each file is made whole before it gets its
// name: written under a ".part" name first and renamed when complete, so a frame file that
// exists is never a half-written one.
#pragma once

#include <cstdint>
#include <string>

// DIR/frame_NNNNNN.EXT, six digits (more when the frame number needs them).
std::string framePath(const std::string& dir, int64_t frame, const char* extension);

// Writes size bytes to path through a ".part" file; false with error set (naming the file).
bool writeWholeFile(const std::string& path, const void* data, size_t size, std::string& error);

// Renames path + ".part" to path; false with error set. On failure the part file is removed.
bool commitPartFile(const std::string& path, std::string& error);
