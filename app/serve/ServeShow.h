// The show served over telnet (--serve): one show on the server's own clock, without sound,
// sent to every viewer who connects, each fitted to their terminal. The clock runs only while
// someone watches (nobody there: the process sleeps in poll and the show stands still), so a
// viewer joins the show where it stands. Ten seconds into the end screen the show starts again.
// Order at start: listen, give up root, load the pictures and music, then the first
// viewer is read. SIGTERM, SIGHUP and SIGINT give every viewer their terminal back.
#pragma once

#include "app/CommandLine.h"

// The exit status: 0, 1 when it cannot start, 128 + the signal that stopped it.
int runServe(const Options& options);
