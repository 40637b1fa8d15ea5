// Each generated picture suits the part it plays in the show: transparent backgrounds where
// a scene draws it over something else, content kept where the scene's motion keeps it in
// view, sets of pictures that differ from one another, and the snake panel's boxes exactly
// under the game's texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/tools/pictures/Picture.h"

namespace {

// Bounding box of the inked pixels, inclusive on every side. It starts inverted, with left and top
// at 2^30 and right and bottom at -1, so the first inked pixel sets all four sides. If nothing is
// inked the box stays inverted: width() and height() come out negative (-1 - 2^30 + 1), and every
// "at least" check on them fails.
struct Box {
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;
    // Both ends count: a box with left 3 and right 10 spans 8 columns.
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// Scans every pixel once and widens the box to each pixel that Picture::ink reports. Colours play
// no part beyond that.
Box inkBox(const Picture& p) {
    Box box;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (p.ink(x, y)) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

// Looks only at the four corner pixels, a quick sign that the picture does not fill its whole
// frame.
testing::AssertionResult cornersClear(const Picture& p) {
    if (p.ink(0, 0) || p.ink(p.width - 1, 0) || p.ink(0, p.height - 1) || p.ink(p.width - 1, p.height - 1)) {
        return testing::AssertionFailure() << "a corner is not colour 0";
    }
    return testing::AssertionSuccess();
}

// Walks the whole picture but fails on the first inked pixel of the outer ring, reporting its
// position and colour. In a picture one pixel wide or high, every pixel is ring.
testing::AssertionResult borderClear(const Picture& p) {
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const bool edge = x == 0 || y == 0 || x == p.width - 1 || y == p.height - 1;
            if (edge && p.ink(x, y)) {
                return testing::AssertionFailure() << "edge pixel (" << x << ", " << y << ") is " << int(p.at(x, y));
            }
        }
    }
    return testing::AssertionSuccess();
}

// Both bounds are inclusive, and the share itself comes from Picture::inkShare.
testing::AssertionResult inkShareWithin(const Picture& p, double low, double high) {
    const double share = p.inkShare();
    if (share < low || share > high) {
        return testing::AssertionFailure() << "ink covers " << share << ", wanted " << low << " to " << high;
    }
    return testing::AssertionSuccess();
}

// Compares only the top and bottom rows of the ink. A picture with no ink passes, because its
// empty box has top 2^30 and bottom -1.
testing::AssertionResult inkRowsWithin(const Picture& p, int top, int bottom) {
    const Box box = inkBox(p);
    if (box.top < top || box.bottom > bottom) {
        return testing::AssertionFailure()
               << "ink on rows " << box.top << "-" << box.bottom << ", wanted within " << top << "-" << bottom;
    }
    return testing::AssertionSuccess();
}

// colours() includes 0 when it is present (titleLetter counts it), so n counts the background
// colour too.
testing::AssertionResult atLeastColours(const Picture& p, size_t n) {
    if (p.colours().size() < n) {
        return testing::AssertionFailure() << p.colours().size() << " colours, wanted at least " << n;
    }
    return testing::AssertionSuccess();
}

double windowInk(const Picture& p, int left, int top, int w, int h) {
    int n = 0;
    for (int y = top; y < top + h; ++y) {
        for (int x = left; x < left + w; ++x) {
            n += p.ink(x, y) ? 1 : 0;
        }
    }
    return static_cast<double>(n) / (w * h);
}

// The most frequent colour other than 0.
int dominantColour(const Picture& p) {
    // Counts per colour in a std::map, so max_element visits colours in ascending order and, on a
    // tie, returns the lower colour number.
    std::map<int, int> counts;
    for (uint8_t c : p.pixels) {
        if (c != 0) {
            ++counts[c];
        }
    }
    return std::max_element(counts.begin(), counts.end(), [](auto a, auto b) { return a.second < b.second; })->first;
}

// One picture's expectations: the file, the size it is read at, and the check run on the loaded
// picture.
struct RoleCase {
    const char* file;
    int width;
    int height;
    std::function<void(const Picture&)> check;
};

// Lets gtest print the file name for a failing case instead of the struct's raw bytes.
void PrintTo(const RoleCase& c, std::ostream* os) {
    *os << c.file;
}

// Shared check for the six title letters, each read at 8 by 6.
void titleLetter(const Picture& p) {
    // Together with the exact box size below, the ink must reach all four edges of the cell while
    // some colour-0 pixels remain, and at least two colours besides 0 must appear.
    EXPECT_TRUE(inkShareWithin(p, 0.35, 0.8));
    EXPECT_GE(p.colours().count(0), 1u) << "letters need a transparent background";
    EXPECT_TRUE(atLeastColours(p, 3));
    // A bold capital fills its whole cell.
    EXPECT_EQ(inkBox(p).width(), 8);
    EXPECT_EQ(inkBox(p).height(), 6);
}

// The exact comparison with 1.0 holds only when n equals w*h, that is, when every pixel in the
// window is inked.
void opaqueRegion(const Picture& p, int left, int top, int w, int h) {
    EXPECT_EQ(windowInk(p, left, top, w, h), 1.0) << "region at " << left << ", " << top;
}

// Built once as a function-local static and returned by reference to ValuesIn.
const std::vector<RoleCase>& roleCases() {
    static const std::vector<RoleCase> kCases = {
        {"S.raw", 8, 6, titleLetter},
        {"A.raw", 8, 6, titleLetter},
        {"L.raw", 8, 6, titleLetter},
        {"P.raw", 8, 6, titleLetter},
        {"U.raw", 8, 6, titleLetter},
        {"R.raw", 8, 6, titleLetter},
        {"gimlebu.raw", 80, 50,
         [](const Picture& p) {
             // Corners are clear. The ink must stay in the 17 rows 18-34, span at least 70 of the
             // 80 columns and at least 12 rows.
             EXPECT_TRUE(cornersClear(p));
             // The letter panel covers rows 5-17 while the name shows.
             EXPECT_TRUE(inkRowsWithin(p, 18, 34)) << "the name stands between the panel and the year";
             EXPECT_GE(inkBox(p).width(), 70);
             EXPECT_GE(inkBox(p).height(), 12);
             // Between 10% and 40% of 4000 pixels is 400 to 1600 inked pixels.
             EXPECT_TRUE(inkShareWithin(p, 0.1, 0.4));
         }},
        {"2006.raw", 80, 50,
         [](const Picture& p) {
             // The year may use rows 18-49, which overlap the name's rows 18-34.
             // NameAndYearDoNotOverlap at the end of the file checks that pixel by pixel.
             EXPECT_TRUE(cornersClear(p));
             EXPECT_TRUE(inkRowsWithin(p, 18, 49)) << "the year stands below the letter panel";
             EXPECT_GE(inkBox(p).width(), 60);
             EXPECT_GE(inkBox(p).height(), 12);
         }},
        {"zudade.raw", 80, 50,
         [](const Picture& p) {
             // Turned a quarter turn about (40, 25), only a disc of radius 25 stays on screen.
             for (int y = 0; y < 50; ++y) {
                 for (int x = 0; x < 80; ++x) {
                     if (p.ink(x, y)) {
                         // A failed ASSERT here ends only this lambda, at the first stray pixel.
                         // Example: (40, 0) lies 25 from the centre and must be blank, while (40,
                         // 1), at 24, may be inked.
                         ASSERT_LE(std::hypot(x - 40.0, y - 25.0), 24.5) << x << ", " << y;
                     }
                 }
             }
             // Second pass: every pixel within 20 of the centre must be inked. For example, (40,
             // 5) and (20, 25) both lie exactly 20 away and so are counted in inside.
             int inside = 0;
             int inked = 0;
             for (int y = 0; y < 50; ++y) {
                 for (int x = 0; x < 80; ++x) {
                     if (std::hypot(x - 40.0, y - 25.0) <= 20.0) {
                         ++inside;
                         inked += p.ink(x, y) ? 1 : 0;
                     }
                 }
             }
             EXPECT_EQ(inked, inside) << "the badge is solid";
             // Six colours, colour 0 included if present.
             EXPECT_TRUE(atLeastColours(p, 6));
         }},
        {"greywall.raw", 80, 50,
         [](const Picture& p) {
             // An exact set with no colour 0, so the wall has no transparent pixel and uses only
             // these three colours.
             EXPECT_EQ(p.colours(), (std::set<int>{7, 8, 15}));
         }},
        {"fastintro.raw", 800, 50,
         [](const Picture& p) {
             // The row wave moves content up to 4.5 rows; keep it clear of the edges.
             EXPECT_TRUE(inkRowsWithin(p, 5, 44));
             EXPECT_TRUE(cornersClear(p));
             // Windows step 10 columns at a time from 0 to 720. The last one covers columns
             // 720-799, the right end of the 800-wide strip, so each of these 80-column views
             // holds at least 200 inked pixels.
             for (int left = 0; left <= 720; left += 10) {
                 EXPECT_GE(windowInk(p, left, 0, 80, 50), 0.05) << "window at column " << left;
             }
             EXPECT_TRUE(atLeastColours(p, 8));
         }},
        {"brakmo.raw", 300, 80,
         [](const Picture& p) {
             EXPECT_TRUE(cornersClear(p));
             // The pan shows windows at column offsets 0-220 and row offsets 0-30.
             for (int x = 0; x <= 220; x += 20) {
                 for (int y = 0; y <= 30; y += 10) {
                     EXPECT_GE(windowInk(p, x, y, 80, 50), 0.2) << "window at " << x << ", " << y;
                 }
             }
             // The ink must spread over at least 280 of the 300 columns and 65 of the 80 rows.
             EXPECT_GE(inkBox(p).width(), 280);
             EXPECT_GE(inkBox(p).height(), 65);
             EXPECT_TRUE(atLeastColours(p, 7));
         }},
        {"dividi.raw", 80, 50,
         [](const Picture& p) {
             // At least 70% of the 4000 pixels, 2800, must be inked.
             EXPECT_TRUE(inkShareWithin(p, 0.7, 1.0));
             EXPECT_TRUE(atLeastColours(p, 8));
             // An 80 by 1 window is one full row, so each of the 50 rows needs at least one inked
             // pixel.
             for (int y = 0; y < 50; ++y) {
                 EXPECT_GT(windowInk(p, 0, y, 80, 1), 0.0) << "row " << y;
             }
         }},
        {"code.raw", 80, 50,
         [](const Picture& p) {
             EXPECT_TRUE(cornersClear(p));
             // Rows 1-24 lie in the top half, leaving row 0 and rows 25-49 empty. The code and
             // music checks differ only in their minimum width.
             EXPECT_TRUE(inkRowsWithin(p, 1, 24));
             EXPECT_GE(inkBox(p).width(), 50);
         }},
        {"music.raw", 80, 50,
         [](const Picture& p) {
             EXPECT_TRUE(cornersClear(p));
             EXPECT_TRUE(inkRowsWithin(p, 1, 24));
             EXPECT_GE(inkBox(p).width(), 60);
         }},
        {"torvquil.raw", 80, 50,
         [](const Picture& p) {
             EXPECT_TRUE(cornersClear(p));
             // Between 200 and 1600 of the 4000 pixels must be inked.
             EXPECT_TRUE(inkShareWithin(p, 0.05, 0.4));
             EXPECT_GE(inkBox(p).width(), 60);
         }},
        {"vebbelo.raw", 80, 50,
         [](const Picture& p) {
             EXPECT_TRUE(cornersClear(p));
             EXPECT_TRUE(inkShareWithin(p, 0.05, 0.4));
             EXPECT_GE(inkBox(p).width(), 55);
         }},
        {"snakeinterface.raw", 80, 50,
         [](const Picture& p) {
             // The 48 by 48 inside of the field, rows and columns 1-48, must be entirely blank.
             // The ASSERT stops at the first inked cell.
             for (int y = 1; y <= 48; ++y) {
                 for (int x = 1; x <= 48; ++x) {
                     ASSERT_FALSE(p.ink(x, y)) << "field cell " << x << ", " << y << " must show the stars";
                 }
             }
             for (int i = 0; i <= 49; ++i) {
                 // For i from 0 to 49 the four calls cover the whole outline of the 50 by 50
                 // square: rows 0 and 49 and columns 0 and 49.
                 EXPECT_TRUE(p.ink(i, 0) && p.ink(i, 49) && p.ink(0, i) && p.ink(49, i)) << "frame at " << i;
             }
             // Columns 50-79 on every row must be fully inked. Every text in SnakePanelTextTest
             // starts at column 53 or later, inside this region.
             opaqueRegion(p, 50, 0, 30, 50);
         }},
    };
    return kCases;
}

}  // namespace

class PictureRoleTest : public testing::TestWithParam<RoleCase> {};

// Reads the file at the case's own size and runs its check. A failed ASSERT inside a check ends
// only that check.
TEST_P(PictureRoleTest, SuitsItsScene) {
    const RoleCase& c = GetParam();
    const Picture picture = readPicture(dataFile(c.file), c.width, c.height);
    c.check(picture);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureRoleTest, testing::ValuesIn(roleCases()),
                         [](const testing::TestParamInfo<RoleCase>& param) {
                             const std::string file = param.param.file;
                             return "f" + file.substr(0, file.size() - 4);
                         });

// The snake game writes white on green (15 on 2): every character cell of its texts must lie
// on the panel's green so the boxes and the text backgrounds are one.
struct PanelText {
    // Row and first column of one text on the 80 by 50 panel, and the number of character cells it
    // takes.
    int row;
    int column;
    int length;
};

void PrintTo(const PanelText& t, std::ostream* os) {
    *os << "row " << t.row << " column " << t.column;
}

class SnakePanelTextTest : public testing::TestWithParam<PanelText> {};

// Only the background colour is checked: each of the length cells starting at column must be
// exactly colour 2. Example: "SIZE:" checks row 3, columns 61 to 65.
TEST_P(SnakePanelTextTest, SitsOnGreen) {
    const PanelText& t = GetParam();
    const Picture p = readPicture(dataFile("snakeinterface.raw"), 80, 50);
    for (int x = t.column; x < t.column + t.length; ++x) {
        EXPECT_EQ(p.at(x, t.row), 2) << "row " << t.row << " column " << x;
    }
}

// The value fields start at column 67 and take up to 8 cells, reaching column 74. The greeting on
// row 16 runs from column 57 to column 76.
INSTANTIATE_TEST_SUITE_P(Texts, SnakePanelTextTest,
                         testing::Values(PanelText{3, 61, 5},   // SIZE:
                                         PanelText{4, 60, 6},   // SCORE:
                                         PanelText{6, 55, 11},  // LAST SCORE:
                                         PanelText{7, 55, 11},  // HIGH SCORE:
                                         PanelText{3, 67, 8},   // values, up to 8 characters
                                         PanelText{4, 67, 8}, PanelText{6, 67, 8}, PanelText{7, 67, 8},
                                         PanelText{15, 56, 10},    // GREETS TO:
                                         PanelText{16, 57, 20},    // a greeting, up to 20 characters
                                         PanelText{24, 53, 14},    // " F5 - AI snake"
                                         PanelText{25, 53, 16},    // " F6 - Play snake"
                                         PanelText{26, 53, 10}));  // "ESC - Quit"

// Pictures shown in turn must differ, or the change on the beat would not be seen.
struct PictureSet {
    // When distinctMainColour is set, no two members may share the same most frequent non-zero
    // colour.
    const char* name;
    std::vector<std::string> files;
    bool distinctMainColour;
};

void PrintTo(const PictureSet& s, std::ostream* os) {
    *os << s.name;
}

class PictureSetTest : public testing::TestWithParam<PictureSet> {};

// Every file is read at 80 by 50, so equal indices are the same pixel in each picture, and each
// pair is compared once.
TEST_P(PictureSetTest, MembersDiffer) {
    const PictureSet& set = GetParam();
    std::vector<Picture> pictures;
    for (const std::string& f : set.files) {
        pictures.push_back(readPicture(dataFile(f), 80, 50));
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
        for (size_t j = i + 1; j < pictures.size(); ++j) {
            int differing = 0;
            for (size_t k = 0; k < pictures[i].pixels.size(); ++k) {
                differing += pictures[i].pixels[k] != pictures[j].pixels[k] ? 1 : 0;
            }
            // At least 100 of the 4000 pixels, 2.5%, must differ.
            EXPECT_GE(differing, 100) << set.files[i] << " and " << set.files[j];
            if (set.distinctMainColour) {
                // For the eight name cards this means eight different dominant colours, one per
                // card.
                EXPECT_NE(dominantColour(pictures[i]), dominantColour(pictures[j]))
                    << set.files[i] << " and " << set.files[j];
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, PictureSetTest,
    testing::Values(PictureSet{"dancers", {"dance1.raw", "dance2.raw", "dance3.raw", "dance4.raw"}, false},
                    PictureSet{"horns", {"horn1.raw", "horn2.raw", "horn3.raw", "horn4.raw"}, true},
                    PictureSet{"nicks",
                               {"nick1.raw", "nick2.raw", "nick3.raw", "nick4.raw", "nick5.raw", "nick6.raw",
                                "nick7.raw", "nick8.raw"},
                               true},
                    PictureSet{"credits", {"code.raw", "music.raw", "torvquil.raw", "vebbelo.raw"}, false}),
    [](const testing::TestParamInfo<PictureSet>& param) { return std::string(param.param.name); });

class DancerTest : public testing::TestWithParam<const char*> {};

// The dancer spins with edge clamping, which repeats the edge pixels across the screen: the
// edges must be colour 0, and the figure must stand tall over the texture.
TEST_P(DancerTest, ClearEdgesAndTallFigure) {
    const Picture p = readPicture(dataFile(GetParam()), 80, 50);
    // No pixel of the outer ring may be inked.
    EXPECT_TRUE(borderClear(p));
    // The figure's ink must span at least 38 of the 50 rows.
    EXPECT_GE(inkBox(p).height(), 38);
    EXPECT_TRUE(inkShareWithin(p, 0.08, 0.4));
    EXPECT_TRUE(atLeastColours(p, 5));
}

INSTANTIATE_TEST_SUITE_P(Dancers, DancerTest, testing::Values("dance1.raw", "dance2.raw", "dance3.raw", "dance4.raw"));

class HornTest : public testing::TestWithParam<const char*> {};

// Brass: yellow body and brown shadow, the instrument across the middle of the picture.
TEST_P(HornTest, BrassInTheMiddle) {
    const Picture p = readPicture(dataFile(GetParam()), 80, 50);
    const std::set<int> colours = p.colours();
    // Both colour 14 and colour 6 must appear somewhere in the picture.
    EXPECT_EQ(colours.count(14), 1u);
    EXPECT_EQ(colours.count(6), 1u);
    int brass = 0;
    // Counts pixels of colour 14, 6 or 15 in the 40 by 30 centre window, columns 20-59 and rows
    // 10-39. The required 150 is 12.5% of its 1200 pixels.
    for (int y = 10; y < 40; ++y) {
        for (int x = 20; x < 60; ++x) {
            brass += (p.at(x, y) == 14 || p.at(x, y) == 6 || p.at(x, y) == 15) ? 1 : 0;
        }
    }
    EXPECT_GE(brass, 150);
}

INSTANTIATE_TEST_SUITE_P(Horns, HornTest, testing::Values("horn1.raw", "horn2.raw", "horn3.raw", "horn4.raw"));

class NameCardTest : public testing::TestWithParam<const char*> {};

// A card across the middle hides what lies behind it; above and below, the scene shows.
TEST_P(NameCardTest, CardInTheMiddleClearAround) {
    const Picture p = readPicture(dataFile(GetParam()), 80, 50);
    // Rows 0-7 and 42-49 hold no ink at all. The card window, columns 10-69 by rows 16-33, must be
    // at least 95% inked, 1026 of its 1080 pixels.
    EXPECT_EQ(windowInk(p, 0, 0, 80, 8), 0.0);
    EXPECT_EQ(windowInk(p, 0, 42, 80, 8), 0.0);
    EXPECT_GE(windowInk(p, 10, 16, 60, 18), 0.95);
    EXPECT_TRUE(atLeastColours(p, 4));
}

INSTANTIATE_TEST_SUITE_P(Cards, NameCardTest,
                         testing::Values("nick1.raw", "nick2.raw", "nick3.raw", "nick4.raw", "nick5.raw", "nick6.raw",
                                         "nick7.raw", "nick8.raw"));

// The event's name and the year are drawn together over the fire: neither may cover the other.
TEST(EventPictures, NameAndYearDoNotOverlap) {
    const Picture name = readPicture(dataFile("gimlebu.raw"), 80, 50);
    const Picture year = readPicture(dataFile("2006.raw"), 80, 50);
    // Both pictures share the 80 by 50 layout, so index i is the same screen pixel in each. The
    // ASSERT stops at the first pixel inked in both.
    for (size_t i = 0; i < name.pixels.size(); ++i) {
        ASSERT_FALSE(name.pixels[i] != 0 && year.pixels[i] != 0) << "pixel " << i;
    }
}
