// A terminal on the far side of a pseudo-terminal, for tests: a thread reads everything the
// program writes to the slave side into a TerminalModel and answers the start-up queries the
// way a chosen terminal would (DA1 always; kitty keyboard flags and the synchronized-output
// mode report when asked to). Tests type keys into it and resize it.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "tests/support/TerminalModel.h"

class PtyTerminal {
public:
    struct Answers {
        bool kittyKeyboard = false;
        bool synchronizedOutput = true;
        bool deviceAttributes = true;
    };

    PtyTerminal(int cols, int rows, Answers answers);
    ~PtyTerminal();
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    // The descriptor a program under test reads from and writes to.
    int slaveFd() const { return slave_; }
    // Sends bytes as if typed.
    void type(const std::string& bytes);
    // Changes the window size (the model starts afresh at the new size).
    void resize(int cols, int rows);
    // Runs f on the model under the lock.
    void inspect(const std::function<void(const TerminalModel&)>& f);
    // Everything written so far.
    std::string written();
    // Waits until everything the program has written so far has reached the model: writes a
    // marker behind it on the slave side and waits for the reader to meet it.
    void drain();

private:
    void readLoop();
    // Feeds incoming_ to the model up to any marker, noting the markers met.
    void takeIncoming();

    int master_ = -1;
    int slave_ = -1;
    Answers answers_;
    std::mutex mutex_;
    TerminalModel model_;
    std::string written_;
    std::string incoming_;
    size_t queriesAnswered_ = 0;
    int markersWritten_ = 0;
    int markersSeen_ = 0;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};
