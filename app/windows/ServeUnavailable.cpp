// --serve on Windows: the telnet server is built on POSIX sockets and poll, which the Windows
// build does not carry; the option is refused with a message instead.
#include <cstdio>

#include "app/serve/ServeShow.h"

int runServe(const Options& options) {
    (void)options;
    std::fprintf(stderr, "salspura: --serve is not available on Windows; run the server on Linux\n");
    return 1;
}
