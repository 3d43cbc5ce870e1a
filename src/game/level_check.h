// Problems a level file may have although it loads: the loader takes them
// all, but the player meets a hero falling at once, a teleport into the
// void or arrows that never let go. One checker serves the level compiler's
// --check, the editor, the solver and custom level packs.
#pragma once
#include <string>
#include <vector>

#include "game/level.h"

struct LevelProblem {
    int col = 0, row = 0;   // cell it is about (1-based), 0 when none
    int line = 0;           // line of the text it is about, 0 when unknown
    std::string text;
};

// Start, teleport and arrow problems of a built play-field (state, start
// and teleport of every cell as load_level_bytes sets them).
std::vector<LevelProblem> field_problems(const PlayField& f);

// Everything wrong with a level text: a line the format refuses (then
// nothing else is checked), tiles outside the 20 x 12 play area, and the
// field problems, each with the line it is on.
std::vector<LevelProblem> level_text_problems(const std::string& text);

// "FILE:LINE: text" (or "FILE: text" without a line).
std::string level_problem_message(const std::string& file, const LevelProblem& p);
