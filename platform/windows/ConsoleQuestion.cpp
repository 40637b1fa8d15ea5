// The window's fallback question on Windows: asked in the console the program was started
// from, as a one-key prompt (ConsolePlatform::ask). Answer::None without a console.
#include <memory>

#include "platform/live/TerminalQuestion.h"
#include "platform/windows/ConsolePlatform.h"

Answer askOnTerminal(const std::string& text, const std::string& caption) {
    std::string error;
    ConsolePlatform console(nullptr);
    if (!console.attach(error)) return Answer::None;
    return console.ask(text, caption);
}
