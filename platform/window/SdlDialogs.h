// The show's two dialogs as SDL message boxes: a question with Yes, No and Cancel (Return
// answers Yes, Escape Cancel) and a notice with OK. parent may be null; a box closed without a
// button counts as Cancel, and a box that cannot be shown at all answers None.
#pragma once

#include <SDL.h>

#include <string>

#include "ports/Platform.h"

Answer askYesNoCancel(SDL_Window* parent, const std::string& text, const std::string& caption);
void showNotice(SDL_Window* parent, const std::string& text, const std::string& caption);
