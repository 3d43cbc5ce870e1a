// A level the solver cannot settle quickly, for tests that need a search
// still running: twenty single tiles scattered far apart over a field of
// solid ground, so that the walking between them decides whether the clock
// is enough. The search wanders the ground, and the counted walk, which
// does not count steps over ground, keeps proposing walks too long for the
// clock (the solver gives up after seconds). A chessboard of single and
// double tiles, the field this once was, is now proved at once; shipped
// levels will not do either: they are tuned to solve fast.
#pragma once
#include <string>

inline std::string hard_field_text()
{
    std::string text = "# open field\n";
    for (int row = 0; row < 12; row++) {
        for (int col = 0; col < 20; col++) {
            bool lattice = (row == 0 || row == 5 || row == 11) && (col % 4 == 0 || col == 19);
            bool stray = (row == 2 && col == 2) || (row == 9 && col == 17);
            text += row == 5 && col == 9 ? 'S' : lattice || stray ? 'o' : '#';
        }
        text += '\n';
    }
    return text;
}
