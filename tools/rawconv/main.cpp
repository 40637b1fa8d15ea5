// rawconv: PNG to .raw picture and back, for bringing your own art to the show.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "tools/rawconv/RawconvCommand.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const int status = runRawconv(args, std::cout, std::cerr);
    // What was printed must have arrived: a full disk or a closed pipe on standard output is
    // an error, found only when the buffers are flushed and the stream closed.
    std::cout.flush();
    const bool printed = static_cast<bool>(std::cout);
    errno = 0;
    if (!printed || std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || std::fclose(stdout) != 0) {
        std::cerr << "rawconv: cannot write to standard output"
                  << (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()) << "\n";
        return 1;
    }
    return status;
}
