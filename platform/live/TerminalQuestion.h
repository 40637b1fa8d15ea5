// The start-up question asked on the controlling terminal by a program that shows nothing there
// (the window, when it cannot show a dialog): the caption and text, then one key answers.
// Answer::None when there is no terminal. Declared here, where the live ports meet, so the window
// need not reach into the terminal port; one implementation per system:
// platform/terminal/TerminalQuestion.cpp (POSIX) and platform/windows/ConsoleQuestion.cpp.
#pragma once

#include <string>

#include "ports/Platform.h"

Answer askOnTerminal(const std::string& text, const std::string& caption);
