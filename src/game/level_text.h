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
#include "game/level.h"

#include <cstdint>
#include <string>
#include <vector>

// The tile legend: each character of a level text, the cell record it
// stands for, the state the loaded cell gets, and its place in the level
// editor's palette. The level loader, the editor, the measures and the
// Python level tools (tools/levelgen/legend.py, held to this by a test)
// all read it here.
struct TileGlyph {
    char ch;
    const char* name;                           // as tools/levelgen/legend.py names it
    uint32_t start, kind, variant, teleport;    // the record in a level file
    CellState state;                            // what loading makes of it
    int palette;                                // the editor's palette order, -1 not offered
};

inline constexpr TileGlyph TILE_LEGEND[] = {
    {'.', "HOLE", 0, 0, 0, 0, EMPTY, 0},
    {' ', "HOLE", 0, 0, 0, 0, EMPTY, -1},
    {'o', "SINGLE", 0, 1, 1, 0, SINGLE, 1},
    {'O', "DOUBLE", 0, 2, 1, 0, DOUBLE, 2},
    {'#', "SOLID", 0, 3, 1, 0, SOLID, 3},
    {'S', "START", 1, 3, 1, 0, SOLID, 4},
    {'|', "VERTICAL", 0, 4, 1, 0, VERTICAL, 5},
    {'-', "HORIZONTAL", 0, 5, 1, 0, HORIZONTAL, 6},
    {'^', "PUSH_UP", 0, 1, 2, 0, PUSH_UP, 7},
    {'v', "PUSH_DOWN", 0, 2, 2, 0, PUSH_DOWN, 8},
    {'<', "PUSH_LEFT", 0, 3, 2, 0, PUSH_LEFT, 9},
    {'>', "PUSH_RIGHT", 0, 4, 2, 0, PUSH_RIGHT, 10},
    {'T', "TELEPORT", 0, 5, 2, 0, TELEPORT, 11},
    {'1', "SINGLE_TELEPORT_END", 0, 1, 1, 1, SINGLE, -1},
    {'2', "DOUBLE_TELEPORT_END", 0, 2, 1, 1, DOUBLE, -1},
    {'3', "SOLID_TELEPORT_END", 0, 3, 1, 1, SOLID, -1},
    {'4', "VERTICAL_TELEPORT_END", 0, 4, 1, 1, VERTICAL, -1},
    {'5', "HORIZONTAL_TELEPORT_END", 0, 5, 1, 1, HORIZONTAL, -1},
    {'x', "BROKEN", 0, 2, 3, 0, EMPTY, -1},
};

// The editor's palette: the characters the legend offers there, in order.
inline constexpr int TILE_PALETTE_SIZE = 12;
inline constexpr struct TilePalette {
    char chars[TILE_PALETTE_SIZE] = {};
    constexpr TilePalette()
    {
        for (const TileGlyph& g : TILE_LEGEND)
            if (g.palette >= 0)
                chars[g.palette] = g.ch;
    }
} TILE_PALETTE;

// The legend entry of a character, or null for one the legend does not know.
constexpr const TileGlyph* tile_glyph(char ch)
{
    for (const TileGlyph& g : TILE_LEGEND)
        if (g.ch == ch)
            return &g;
    return nullptr;
}

// The character of a state: its first entry in the legend.
constexpr char tile_char(CellState state)
{
    for (const TileGlyph& g : TILE_LEGEND)
        if (g.state == state)
            return g.ch;
    return '?';
}

// The state a cell of this kind and variant loads as (EMPTY for a record
// the legend has no tile for). Start and teleport markers do not change it.
constexpr CellState tile_state(uint32_t kind, uint32_t variant)
{
    for (const TileGlyph& g : TILE_LEGEND)
        if (g.kind == kind && g.variant == variant)
            return g.state;
    return EMPTY;
}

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
