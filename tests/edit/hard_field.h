// A level the solver cannot settle quickly, for tests that need a search
// still running: the whole play area a chessboard of single and double
// tiles around a middle start (the solver gives up after seconds; a plain
// field of single tiles it now walks at once). Shipped levels will not do:
// they are tuned to solve fast.
#pragma once
#include <string>

inline std::string hard_field_text()
{
    std::string text = "# open field\n";
    for (int row = 0; row < 12; row++) {
        for (int col = 0; col < 20; col++)
            text += row == 5 && col == 9 ? 'S' : (row + col) % 2 ? 'O' : 'o';
        text += '\n';
    }
    return text;
}
