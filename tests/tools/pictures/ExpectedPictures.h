// What the show loads, written out here on its own so the tests check the generator
// against the show's needs rather than against the generator's own list.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// One picture the show loads: its file name and the width and height it is read at, so its file
// must hold width * height bytes, e.g. 80 * 50 = 4000.
struct ExpectedPicture {
    std::string name;
    int width;
    int height;
};

// This is gtest's printing hook, so a failing parameterised case is labelled by the file name
// alone.
inline void PrintTo(const ExpectedPicture& p, std::ostream* os) {
    *os << p.name;
}

inline const std::vector<ExpectedPicture>& expectedPictures() {
    // Built once on first call and shared by reference. It has 36 entries, the total that
    // picture_files_test pins, and each name ends in ".raw".
    static const std::vector<ExpectedPicture> kExpected = {
        {"S.raw", 8, 6},
        {"A.raw", 8, 6},
        {"L.raw", 8, 6},
        {"P.raw", 8, 6},
        {"U.raw", 8, 6},
        {"R.raw", 8, 6},
        {"gimlebu.raw", 80, 50},
        {"2006.raw", 80, 50},
        {"zudade.raw", 80, 50},
        {"greywall.raw", 80, 50},
        {"dance1.raw", 80, 50},
        {"dance2.raw", 80, 50},
        {"dance3.raw", 80, 50},
        {"dance4.raw", 80, 50},
        {"horn1.raw", 80, 50},
        {"horn2.raw", 80, 50},
        {"horn3.raw", 80, 50},
        {"horn4.raw", 80, 50},
        {"fastintro.raw", 800, 50},
        {"nick1.raw", 80, 50},
        {"nick2.raw", 80, 50},
        {"nick3.raw", 80, 50},
        {"nick4.raw", 80, 50},
        {"nick5.raw", 80, 50},
        {"nick6.raw", 80, 50},
        {"nick7.raw", 80, 50},
        {"nick8.raw", 80, 50},
        {"brakmo.raw", 300, 80},
        {"dividi.raw", 80, 50},
        {"code.raw", 80, 50},
        {"music.raw", 80, 50},
        {"torvquil.raw", 80, 50},
        {"vebbelo.raw", 80, 50},
        {"snakeinterface.raw", 80, 50},
        {"rotozoom.raw", 256, 256},
        {"brakis.raw", 256, 256},
    };
    return kExpected;
}
