// rawconv's command line: "to-raw IN.png OUT.raw [--dither] [--any-size]" and
// "to-png IN.raw WIDTH HEIGHT OUT.png [--scale N]". Returns the exit status: 0 done,
// 1 an input or output file could not be used (message on err), 2 a usage error.
#pragma once

#include <ostream>
#include <string>
#include <vector>

int runRawconv(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
