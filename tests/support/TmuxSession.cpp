/*
 * Runs a private tmux server through shell commands built by tmux(), which adds the object's own
 * socket and a UTF-8 locale, and shellOutput returns their standard output. The constructor writes
 * the config and starts the detached session "show" that later calls target, and the destructor
 * kills the server.
 */
#include "tests/support/TmuxSession.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

std::string shellQuote(const std::string& s) {
    std::string out = "'";
    // Each embedded quote becomes '\'' (close, escaped quote, reopen), so it's gives 'it'\''s'.
    for (char ch : s) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return out + "'";
}

std::string shellOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

TmuxSession::TmuxSession(int cols, int rows, const std::string& command, bool recordStatus) : dir_("tmux") {
    static int serial = 0;
    // The pid plus a per-process counter gives each object its own socket, so tests never share a
    // server.
    name_ = "salspura-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    std::ofstream(dir_.file("tmux.conf")) << "set -g remain-on-exit on\nset -g status off\n"
                                             "set -g default-terminal tmux-256color\n";
    // The status is written, then the pane is kept a while for the test to read it.
    const std::string run =
        recordStatus ? "sh -c " + shellQuote(command + "; echo $? > " + shellQuote(dir_.file("status")) + "; sleep 60")
                     : command;
    shellOutput(tmux("-f " + shellQuote(dir_.file("tmux.conf")) + " new-session -d -s show -x " +
                     std::to_string(cols) + " -y " + std::to_string(rows) + " " + shellQuote(run)));
}

TmuxSession::~TmuxSession() {
    // popen only captures standard output, so this keeps tmux's complaints out of the test's log.
    shellOutput(tmux("kill-server") + " 2>/dev/null");
}

std::string TmuxSession::capture() {
    return shellOutput(tmux("capture-pane -p -t show"));
}

std::string TmuxSession::styled() {
    return shellOutput(tmux("capture-pane -p -e -t show"));
}

std::string TmuxSession::topRow() {
    const std::string screen = capture();
    // With no newline, find gives npos and the whole capture is returned.
    return screen.substr(0, screen.find('\n'));
}

std::string TmuxSession::format(const std::string& f) {
    std::string out = shellOutput(tmux("display-message -p -t show " + shellQuote(f)));
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

void TmuxSession::keys(const std::string& k) {
    // k goes in unquoted so it can carry several keys and quoted text.
    shellOutput(tmux("send-keys -t show " + k));
}

void TmuxSession::resize(int cols, int rows) {
    shellOutput(tmux("resize-window -t show -x " + std::to_string(cols) + " -y " + std::to_string(rows)));
}

std::string TmuxSession::status() {
    std::ifstream in(dir_.file("status"));
    std::string text;
    std::getline(in, text);
    return text;
}

std::string TmuxSession::tmux(const std::string& args) const {
    return "LC_ALL=C.UTF-8 tmux -L " + name_ + " " + args;
}
