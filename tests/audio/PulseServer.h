// A private PulseAudio server for one test: its own runtime directory and socket, no default
// configuration, one null sink at 44.1 kHz s16le stereo as the default sink, no autospawning
// clients. Stopped by its own pid when the object goes.
#pragma once

#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

class PulseServer {
public:
    static constexpr const char* kSink = "salspura_test";

    // False with the reason when the server cannot be started here.
    bool start(const std::string& dir, std::string* why);
    void stop() { server.stop(); }
    // Kills the server without warning, as a crashing sound system would go.
    void kill();
    // Environment that points clients at this server.
    std::vector<std::string> clientEnv() const;
    // Sets clientEnv() in this process (for SDL's own connection).
    void exportClientEnv() const;
    std::string logText() const;

private:
    ChildProcess server;
    std::string socket;
    std::string clientConf;
    std::string log;
};
