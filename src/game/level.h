// Level files and the play-field they load into.
//
// A level file ("vrl") is 12 rows of 20 cell records, top row first, each
// record four little-endian uint32: start marker, kind, variant, teleport
// marker. The play-field adds a one-cell border of holes around them.
#pragma once
#include <cstdint>
#include <string>

enum CellState : int32_t {
    EMPTY = 0,
    SINGLE = 1,
    DOUBLE = 2,
    SOLID = 3,
    VERTICAL = 4,
    HORIZONTAL = 5,
    PUSH_UP = 6,
    PUSH_DOWN = 7,
    PUSH_LEFT = 8,
    PUSH_RIGHT = 9,
    TELEPORT = 10,
};

constexpr int FIELD_COLS = 22;     // columns 0..21, playable 1..20
constexpr int FIELD_ROWS = 14;     // rows 0..13, playable 1..12
constexpr int LEVEL_COLS = 20;
constexpr int LEVEL_ROWS = 12;
constexpr int LEVEL_RECORD_SIZE = 16;
constexpr int LEVEL_FILE_SIZE = LEVEL_COLS * LEVEL_ROWS * LEVEL_RECORD_SIZE;   // 3840

struct Cell {
    int32_t kind;
    int32_t variant;
    int32_t start;
    int32_t teleport;
    int32_t state;
    int32_t steps;
};

struct PlayField {
    Cell cells[FIELD_COLS][FIELD_ROWS];   // [column][row]
};

struct LevelSummary {
    int32_t start_col, start_row;
    int32_t teleport_a_col, teleport_a_row;
    int32_t teleport_b_col, teleport_b_row;
    int32_t tiles_left;
    int32_t time_left;
};

// One per thread: the editor's solver plays on its own copy while the
// window thread draws and test-plays on the game's.
extern constinit thread_local PlayField field;
extern constinit thread_local LevelSummary summary;

// The cell at (column, row). Any cell outside the 22 x 14 grid reads as a
// hole; writes to it are discarded.
Cell& field_cell(int col, int row);

// Entry name of a level in the maps archive: "lev%03d.vrl" in classic mode
// for levels up to 32, "vorp-%03d.vrl" otherwise.
std::string level_entry_name(int level, int classic_mode);

// Reads the level from the maps archive into `field` and `summary`. A
// missing entry leaves the field empty and the summary as it was.
void load_level(int level, int classic_mode);

// Clears `field` and builds it and `summary` from level-file bytes. An entry shorter than
// 3840 bytes reads as if the missing bytes were zero (holes).
void load_level_bytes(const uint8_t* data, int size);

// Builds a play-field from level-file bytes as load_level does, into `out`
// instead of the game's field; no summary.
void build_play_field(const uint8_t* data, int size, PlayField& out);

// Clears every cell of the field to 0.
void clear_field();
