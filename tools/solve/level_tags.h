// The ideas a level is about, as tags a level file names on its
// `; needs:` line. Each tag names a technique; the level needs it when the
// solver, denied the technique, settles that there is no route. A search
// that gives up proves nothing.
#pragma once
#include <string>
#include <vector>

#include "measures.h"

struct TagDefinition {
    const char* name;
    const char* denied;   // what the solver may not do, in words
};

// The whole vocabulary, in the order the tools list it.
const std::vector<TagDefinition>& tag_vocabulary();
bool known_tag(const std::string& name);

enum TagVerdict { TAG_PROVEN, TAG_NOT_PROVEN, TAG_UNSETTLED };

struct TagProof {
    std::string tag;
    TagVerdict verdict = TAG_UNSETTLED;
    std::string denial;   // what the denied search found, in words
};

struct TagOptions {
    double seconds = 3.0;   // for each denied search
};

// Proves one tag of the level drawn in `grid`.
TagProof prove_tag(const std::string& tag, const Grid& grid, const TagOptions& options);

const char* verdict_text(TagVerdict verdict);

// The level bytes of a grid; false when the grid does not make a level.
bool level_of_grid(const Grid& grid, std::vector<uint8_t>& vrl);

// The teleport ends of a grid as the game links them: the first two
// marked cells, row by row from the top (column, row from 1).
std::vector<std::pair<int, int>> teleport_ends(const Grid& grid);

// A cell's drawing, column and row counted from 1; '.' off the field.
char drawn(const Grid& grid, int col, int row);
bool drawn_rail(char c);
bool drawn_arrow(char c);
