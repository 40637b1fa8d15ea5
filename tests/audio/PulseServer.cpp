/*
 * Runs a private pulseaudio inside dir, with its own runtime directory, home, unix socket and null
 * sink. It counts as ready only when pactl info names that sink as the default. clientEnv gives
 * the two variables that point a client at this server and its no-autospawn config.
 * exportClientEnv sets them in this process so that children spawned later inherit them.
 */
#include "PulseServer.h"

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

bool PulseServer::start(const std::string& dir, std::string* why) {
    const std::string run = dir + "/run";
    const std::string home = dir + "/home";
    std::filesystem::create_directories(run);
    std::filesystem::create_directories(home);
    // Only the owner may use the runtime directory.
    chmod(run.c_str(), 0700);
    socket = dir + "/native";
    log = dir + "/pulseaudio.log";
    clientConf = dir + "/client.conf";
    // A client that cannot reach this server must not start another one somewhere else.
    std::ofstream(clientConf) << "autospawn = no\n";
    // -n skips the default configuration, so only the two modules loaded here run: the socket,
    // open to clients without a cookie, and the null sink. The idle time of -1 keeps the server up
    // with no clients.
    const std::vector<std::string> argv = {
        "pulseaudio",
        "-n",
        "--daemonize=no",
        "--exit-idle-time=-1",
        "--disallow-exit",
        "--use-pid-file=no",
        "--disable-shm=yes",
        "--log-target=stderr",
        "--load=module-native-protocol-unix socket=" + socket + " auth-anonymous=1",
        std::string("--load=module-null-sink sink_name=") + kSink + " rate=44100 format=s16le channels=2",
    };
    const std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + run, "HOME=" + home, "PULSE_CLIENTCONFIG=" + clientConf};
    if (!server.start(argv, env, log, log)) {
        if (why) *why = "pulseaudio could not be run (is it installed?)";
        return false;
    }
    // Ready once a client gets an answer naming our sink as the default.
    for (int i = 0; i < 100; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!server.running()) break;
        std::string info;
        if (runToEnd({"pactl", "info"}, clientEnv(), 3000, &info) == 0 &&
            info.find(std::string("Default Sink: ") + kSink) != std::string::npos) {
            return true;
        }
    }
    if (why) *why = "pulseaudio did not come up: " + logText();
    server.stop();
    return false;
}

void PulseServer::kill() {
    // SIGKILL ends the server at once, before stop runs.
    if (server.id() > 0) ::kill(server.id(), SIGKILL);
    server.stop();
}

std::vector<std::string> PulseServer::clientEnv() const {
    return {"PULSE_SERVER=unix:" + socket, "PULSE_CLIENTCONFIG=" + clientConf};
}

void PulseServer::exportClientEnv() const {
    for (const std::string& entry : clientEnv()) {
        const size_t eq = entry.find('=');
        // The last argument, 1, overwrites values already set.
        setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
    }
}

std::string PulseServer::logText() const {
    // An unreadable log gives an empty string.
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
