/*
 * Wraps SDL message boxes. askYesNoCancel turns the pressed button's id into an Answer, and
 * showNotice writes to standard error when no box can be shown.
 */
#include "platform/window/SdlDialogs.h"

#include <cstdio>

namespace {

// Any id other than these, including the -1 that pressed starts with, is taken as Cancel below.
enum ButtonId { kYes = 1, kNo = 2, kCancel = 3 };

}  // namespace

Answer askYesNoCancel(SDL_Window* parent, const std::string& text, const std::string& caption) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kYes, "Yes"},
        {0, kNo, "No"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kCancel, "Cancel"},
    };
    // Buttons keep array order, Yes, No, Cancel, left to right; the count 3 must match the array,
    // and a null colour scheme takes SDL's default.
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                                 parent,
                                 caption.c_str(),
                                 text.c_str(),
                                 3,
                                 buttons,
                                 nullptr};
    int pressed = -1;
    // A failed box answers None, so the caller can ask in another way.
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return Answer::None;
    switch (pressed) {
        case kYes:
            return Answer::Yes;
        case kNo:
            return Answer::No;
        default:
            return Answer::Cancel;
    }
}

void showNotice(SDL_Window* parent, const std::string& text, const std::string& caption) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption.c_str(), text.c_str(), parent) != 0) {
        // Nowhere to show it: the message still reaches whoever started the program.
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    }
}
