// The start-up question on the terminal, before the screen is taken over: the caption and the
// text as given, then one key answers (Y, N or C; Enter takes Yes, the default button; Escape
// or Ctrl+C is Cancel). Without a terminal on the input it cannot be asked: the answer is No.
#include <signal.h>
#include <unistd.h>

#include "base/MonotonicClock.h"
#include "platform/live/TerminalQuestion.h"
#include "platform/terminal/TerminalPlatform.h"

namespace {

constexpr char kChoices[] = "[Y]es, [N]o or [C]ancel? ";

Answer answerFor(char key) {
    switch (key) {
        case 'y':
        case 'Y':
        case 13:
            return Answer::Yes;
        case 'n':
        case 'N':
            return Answer::No;
        case 'c':
        case 'C':
            return Answer::Cancel;
        default:
            return Answer::None;
    }
}

const char* answerWord(Answer a) {
    switch (a) {
        case Answer::Yes:
            return "Yes\n";
        case Answer::No:
            return "No\n";
        default:
            return "Cancel\n";
    }
}

}  // namespace

void TerminalPlatform::printPrompt(const std::string& text, const std::string& caption) const {
    std::string prompt = caption + "\n" + text;
    if (prompt.back() != '\n') prompt += '\n';
    prompt += kChoices;
    if (device.outputIsTty)
        device.writeAll(prompt);
    else {
        const ssize_t ignored = write(STDERR_FILENO, prompt.data(), prompt.size());
        (void)ignored;
    }
}

Answer TerminalPlatform::ask(const std::string& text, const std::string& caption) {
    if (!device.inputIsTty || entered) return Answer::No;
    printPrompt(text, caption);
    device.makeRaw();
    asking_ = true;
    typed.clear();
    keys.query(Key::Escape, tickCount());
    Answer answer = Answer::None;
    while (answer == Answer::None) {
        device.waitForInput(static_cast<int>(InputParser::kEscapeTimeoutMs));
        pump(false);
        if (promptSpoiled_) {
            promptSpoiled_ = false;
            printPrompt(text, caption);
        }
        for (char key : typed) {
            answer = answerFor(key);
            if (answer != Answer::None) break;
        }
        typed.clear();
        if (answer != Answer::None) break;
        if (keys.query(Key::Escape, tickCount()) != 0 || pendingSignal() != 0) answer = Answer::Cancel;
        // The line went away: nobody is there to answer.
        else if (device.hungUp)
            answer = Answer::No;
    }
    asking_ = false;
    device.restoreModes();
    const char* word = answerWord(answer);
    if (device.outputIsTty) device.writeAll(word, std::char_traits<char>::length(word));
    keys.clear();
    return answer;
}
