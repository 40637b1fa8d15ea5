// A presenter that can write the viewer's display line as text of its own, over a picture that
// does not show the show's cells as characters (a terminal's symbols or pixels), where the line
// laid into the cells would be drawn as a smear of pixels. OverlayPresenter asks each frame.
#pragma once

#include <string>
#include <vector>

class TextLine {
public:
    virtual ~TextLine() = default;
    // True when the look in use draws the line itself rather than the cells it is laid into.
    virtual bool showsTextLine() const = 0;
    // The line (ASCII, at most 80 columns; empty: none), over the whole row when fullRow.
    virtual void setTextLine(const std::string& text, bool fullRow) = 0;
    // Lines of text (ASCII) in a box from the third row down (the key list); empty: none.
    virtual void setTextPanel(const std::vector<std::string>& lines) = 0;
};
