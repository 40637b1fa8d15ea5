// The logo bank as text: 10 slots of 50 rows of 80 characters, one row a line, an empty
// slot as 50 empty lines. Used to export the built-in art.
#pragma once

#include <string>

std::string logoBankText();
