// rawconv: PNG to .raw picture and back, for bringing your own art to the show.
#include <iostream>
#include <string>
#include <vector>

#include "tools/rawconv/RawconvCommand.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return runRawconv(args, std::cout, std::cerr);
}
