/*
 * Starts the program as a server on a free port with its data folder and any extra options, waits
 * until its log says it is serving, and hands out scripted viewers aimed at that host and port.
 */
#include "ServeFixture.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#ifndef SALSPURA_PROGRAM
#define SALSPURA_PROGRAM "salspura"
#endif

ServeFixture::ServeFixture(std::vector<std::string> extra, std::string address) : host(std::move(address)) {
    port = freePort();
    logPath = scratch.file("serve.log");
    // Any colon marks an IPv6 host, which is bracketed so the port after the last colon stays
    // readable; for example, ::1 on 4000 becomes [::1]:4000.
    const bool v6 = host.find(':') != std::string::npos;
    std::vector<std::string> argv = {SALSPURA_PROGRAM, "--serve",
                                     (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port), "--data",
                                     SALSPURA_DATA_DIR};
    argv.insert(argv.end(), extra.begin(), extra.end());
    // The wait that follows gives up after 200 rounds of 50 ms (about 10 s), or as soon as the
    // child has ended, so a failed start is seen quickly.
    started = child.start(argv, {}, "/dev/null", logPath);
    // Ready once it says where it serves (after the pictures and music are loaded).
    for (int i = 0; i < 200 && log().find("serving on") == std::string::npos && child.running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

std::unique_ptr<TelnetViewer> ServeFixture::viewer(int cols, int rows, const std::string& type, bool negotiate) {
    auto v = std::make_unique<TelnetViewer>(cols, rows, type, negotiate);
    // A :: listener is reached through the IPv6 loopback ::1.
    EXPECT_TRUE(v->connect(host == "::" ? "::1" : host, port));
    return v;
}
