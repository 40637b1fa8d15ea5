// A terminal for end-to-end tests: one tmux server of the test's own (a private socket, never the
// user's), one session "show" of COLS x ROWS running a shell command. The pane stays after the
// command ends (remain-on-exit), so what it left on the screen can be read. With recordStatus
// the command's exit status is kept for status(). Stopped (kill-server on its socket) and its
// folder removed when the object goes.
#pragma once

#include <string>

#include "tests/support/ScratchDir.h"

// s in single quotes for sh.
std::string shellQuote(const std::string& s);
// Runs a shell command; its standard output.
std::string shellOutput(const std::string& command);

class TmuxSession {
public:
    TmuxSession(int cols, int rows, const std::string& command, bool recordStatus = false);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // The session's scratch folder (config, status; free for the test's own files).
    const std::string& dir() const { return dir_.path(); }
    // The pane's text; styled() keeps the colours (escape sequences).
    std::string capture();
    std::string styled();
    std::string topRow();
    // A tmux format about the pane ("#{alternate_on}", "#{pane_title}"), without the newline.
    std::string format(const std::string& f);
    // tmux send-keys arguments, e.g. "Space" or "q" or "'text' Enter".
    void keys(const std::string& k);
    void resize(int cols, int rows);
    // With recordStatus: the command's exit status once it has ended, else "".
    std::string status();

private:
    std::string tmux(const std::string& args) const;
    ScratchDir dir_;
    std::string name_;
};
