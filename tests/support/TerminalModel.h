// A small terminal for tests: replays a program's output into cells (code point, colours), the
// cursor, both screens, modes, title and kitty flag stacks. Anything it does not understand goes
// to errors, so tests can insist nothing else was sent. No scrolling regions.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TerminalModel {
public:
    // A colour: kDefault, an indexed colour 0-255, or kDirect | 0xRRGGBB.
    static constexpr int kDefault = -1;
    static constexpr int kDirect = 0x1000000;

    struct Cell {
        uint32_t codePoint = ' ';
        int fg = kDefault;
        int bg = kDefault;
    };

    TerminalModel(int cols, int rows);

    // Takes bytes; a sequence cut at the end is finished by the next feed.
    void feed(const std::string& bytes);
    const Cell& at(int row, int col) const { return screen()[static_cast<size_t>(row * cols + col)]; }
    // The text of one row, UTF-8, as shown.
    std::string rowText(int row) const;

    int cols;
    int rows;
    int cursorRow = 0;
    int cursorCol = 0;
    bool autowrap = true;
    bool cursorVisible = true;
    bool alternateScreen = false;
    bool synchronizedUpdate = false;
    int synchronizedUpdates = 0;
    int kittyFlagDepth = 0;
    int titleDepth = 0;
    std::string title;
    // The default background set by OSC 11 (its text), empty when reset by OSC 111 or never set.
    std::string defaultBackground;
    // Window operations (CSI ... t other than the title stack), as their parameter strings.
    std::vector<std::string> windowOps;
    // Queries seen: "?u" (kitty flags), "?2026$p" (DECRQM), "c" (DA1).
    std::vector<std::string> queries;
    // Line sizes set (ESC # and this character: 6 double width, 5 single), in order.
    std::string lineSizes;
    // Palette entries set by OSC 4 (index to its colour text); OSC 104 empties it.
    std::map<int, std::string> palette;
    int paletteResets = 0;
    // DCS and APC strings seen, from the P or _ after ESC up to ST: "P+q524742", "_Gi=31...".
    std::vector<std::string> strings;
    // C0 bytes other than ESC, and DEL, whatever their use.
    int controlBytes = 0;
    std::vector<std::string> errors;

private:
    struct Pen {
        int fg = kDefault;
        int bg = kDefault;
    };

    std::vector<Cell>& screen() { return alternateScreen ? alt_ : main_; }
    const std::vector<Cell>& screen() const { return alternateScreen ? alt_ : main_; }
    // Parses one unit at pos; returns bytes used, 0 when the unit is cut off.
    size_t step(size_t pos);
    size_t csi(size_t pos);
    size_t osc(size_t pos);
    size_t stringControl(size_t pos);
    void print(uint32_t codePoint);
    void sgr(const std::vector<int>& params);
    void setMode(const std::string& params, bool on);
    void erase(int fromRow, int fromCol, int toRow, int toCol);
    void clampCursor();

    std::vector<Cell> main_;
    std::vector<Cell> alt_;
    Pen pen_;
    bool wrapPending_ = false;
    int savedRow_ = 0;
    int savedCol_ = 0;
    uint32_t lastPrinted_ = ' ';
    std::string buffer_;
};
