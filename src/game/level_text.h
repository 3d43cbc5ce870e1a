// The text form of a level, as kept in assets/levels and used by tests.
//
//   # Name of the level           first line: the level's name (optional;
//                                 so write holes as '.', not blanks, after
//                                 a solid tile at the start of the first row)
//   ; any comment                 ignored
//   then up to 12 rows of up to 20 cells, one character each:
//
//   .  or blank  hole              S  start (a solid tile)
//   o  single tile (crumbles)      O  double tile (turns single)
//   #  solid tile                  |  vertical rail     -  horizontal rail
//   ^  v  <  >  arrows pushing up, down, left, right
//   T  teleport tile (kind 5, variant 2, always a teleport end)
//   1..5  kind 1..5 of variant 1 with a teleport marker
//   x  the broken-tile leftover (kind 2, variant 3): a hole
//
// Short rows and missing rows are holes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct LevelText {
    std::string name;
    std::vector<uint8_t> vrl;   // 3840 bytes
};

// Parses the text; returns false with a message naming the line on error.
bool level_from_text(const std::string& text, LevelText& out, std::string& error);

// Where the rows of a text came from, for messages that name a line.
struct LevelTextLayout {
    int row_lines[12] = {};          // line of each grid row, 0 for a missing row
    std::vector<int> lines_outside;  // lines with tiles beyond column 20 or row 12
    int error_line = 0;              // line of a refused character
};

// Like level_from_text, but tiles beyond the 20 x 12 play area are dropped
// and their lines noted instead of refused; unknown characters still fail.
bool level_from_text_clipped(const std::string& text, LevelText& out, LevelTextLayout& layout, std::string& error);

// True for a character the grid legend knows.
bool level_char_known(char ch);

// The record (start marker, kind, variant, teleport marker) of a legend
// character; false for a character the legend does not know.
bool level_char_record(char ch, uint32_t record[4]);

// The character of a cell record (for maps and round trips); '?' when the
// record has no character of its own.
char level_cell_char(uint32_t start, uint32_t kind, uint32_t variant, uint32_t teleport);

// The text of a level: its name line (when it has a name) and 12 rows of
// 20 cells; a cell without a character of its own is written as '?'.
std::string level_to_text(const LevelText& level);
