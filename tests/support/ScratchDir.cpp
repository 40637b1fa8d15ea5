// ScratchDir is header only (tests/support/ScratchDir.h): test programs that link no support
// library use it too. This unit only checks that the header compiles on its own.
#include "tests/support/ScratchDir.h"
