// Writes the art built into the program as text: letters.txt (the letter panel's 50 rows),
// logos.txt (10 slots of 50 rows of 80 characters; an empty slot as 50 empty lines) and
// greetings.txt (the 17 names, one a line).
#pragma once

#include <string>

// Exit status: 0 written, 1 when a file cannot be written.
int exportArt(const std::string& dir);
