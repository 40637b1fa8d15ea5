// Offline rendering: runs the show on a virtual clock with scripted keys, as fast as it can,
// and writes frames A..B-1 in the chosen formats. Same options, same files, every run.
#pragma once

#include "app/CommandLine.h"

// Exit status: 0 done, 1 failure (set-up or writing), 130 interrupted.
int runRecord(const Options& options);
