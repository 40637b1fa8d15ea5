// The program's entry: reads the command line, picks the platform and runs the show, an
// offline recording or an art export. Returns the process exit status (0, 1 or 2).
#pragma once

int runEntry(int argc, char** argv);
