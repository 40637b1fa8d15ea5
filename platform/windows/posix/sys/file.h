// flock for the Windows build: declared with the other gaps (PosixGaps.h).
#pragma once
#include "platform/windows/posix/PosixGaps.h"
