#include "app/Entry.h"

int runEntry(int, char**) { return 0; }
