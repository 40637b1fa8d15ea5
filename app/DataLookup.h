// The data folder the show reads: the one named with --data, else the first place of the
// search (images/DataSearch.h) holding the music and every picture. Reads this process's
// executable path and environment; prints the places looked at when none will do.
#pragma once

#include <string>
#include <vector>

struct Options;

// Every file the show reads from its data folder: the music and the pictures.
std::vector<std::string> showDataFiles();

// Sets options.dataDir; false (after a message on
// stderr) when no --data was given and no place holds the show's files.
bool chooseDataDir(Options& options);
