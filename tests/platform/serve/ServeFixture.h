// The program as a telnet server for the end-to-end tests: started on a free loopback port
// (or the address given) with the data folder and any extra options, ready once it says where
// it serves; its standard error is the log the tests read. Scripted viewers connect to it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TelnetViewer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FreePort.h"
#include "tests/support/ScratchDir.h"

class ServeFixture {
public:
    explicit ServeFixture(std::vector<std::string> extra = {}, std::string address = "127.0.0.1");
    std::string log() const { return readWholeFile(logPath); }
    // A scripted viewer, connected.
    std::unique_ptr<TelnetViewer> viewer(int cols, int rows, const std::string& type, bool negotiate = true);

    std::string host;
    int port = 0;
    // The log's folder goes after the server has been stopped (members end in reverse order).
    const ScratchDir scratch{"serve"};
    std::string logPath;
    bool started = false;
    ChildProcess child;
};
