// The live show with the viewer's controls: runs Demo frames on a live port with the tick
// clock and the music behind the viewer's pause, lays the on-screen display over the frames,
// and starts the show afresh (a new Demo falling through its script) for seeks, scene keys,
// Home and --loop. Ctrl+Z pauses until the process is continued.
#pragma once

#include <string>

#include "app/CommandLine.h"
#include "platform/live/LivePlatform.h"

// Returns the exit status before the port's own; shortMusic gets the short-music warning.
int runLiveShow(LivePlatform& port, const Options& options, std::string& shortMusic);

// The whole live run on a port that is open: the show, the display given back, then what the
// viewer should know (a silent show, music shorter than the show) on standard error, where it
// can be read. Returns the exit status, 128 + the signal when one ended the show.
int playOnPort(LivePlatform& port, const Options& options);
