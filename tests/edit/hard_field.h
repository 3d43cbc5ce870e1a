// A level the solver cannot settle quickly, for tests that need a search
// still running: the whole play area of single tiles around a middle start
// (the solver gives up after seconds and hundreds of thousands of states).
// Shipped levels will not do: they are tuned to solve fast.
#pragma once
#include <string>

inline std::string hard_field_text()
{
    std::string text = "# open field\n";
    for (int row = 0; row < 12; row++) {
        for (int col = 0; col < 20; col++)
            text += row == 5 && col == 9 ? 'S' : 'o';
        text += '\n';
    }
    return text;
}
