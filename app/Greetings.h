// The greeting names shown one at a time during the snake scene: 17 upper-case names of at
// most 20 characters, in the order the scene cycles through them.
#pragma once

extern const char* const kGreetingNames[17];
