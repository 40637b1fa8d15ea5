/*
 * Passes the command line to runEntry and returns its exit status.
 */
#include "app/main/Entry.h"

int main(int argc, char** argv) {
    return runEntry(argc, argv);
}
