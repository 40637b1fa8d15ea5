// Offline rendering: runs the show on a virtual clock with scripted keys, as fast as it can,
// and writes frames A..B-1 in the chosen formats. Same options, same files, every run. The
// outputs appear in DIR only when the run ends: a failed run leaves DIR as it was, and one
// stopped by SIGINT, SIGTERM or SIGHUP keeps every output cut after the same whole frame.
#pragma once

#include "app/CommandLine.h"

// Exit status: 0 done, 1 failure (set-up, a precondition or writing), 2 a bad key script,
// 128 + the signal's number when stopped by SIGINT, SIGTERM or SIGHUP.
int runRecord(const Options& options);
