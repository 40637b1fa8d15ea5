// Where the viewer's seek and scene keys take the show, as a music time to start afresh at:
// seeks move 10 s (',' '.'), 5 s (Left, Right) or 60 s (Up, Down) from the music time now, scene keys go to a scene's
// start beat. Pure. In the snake states nothing moves (the snake keeps its own game); the answer is then -1.
#pragma once

#include <cstdint>

#include "app/live/ViewerControls.h"

// The music time (ms, at least 0) to start at for control, or -1 when the control does not
// seek or seeking is off. quickRepeat: p pressed again shortly after a p (the scene before).
int32_t seekTargetMs(Control control, int32_t state, int32_t musicMs, bool quickRepeat);

// True in the states where seeking is off.
bool seekingOff(int32_t state);
