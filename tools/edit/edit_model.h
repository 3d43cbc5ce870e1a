// The level being edited, apart from any window: the grid as the legend
// characters of the text format, the name, edit history and the file text.
// The window (editor.h) turns keys and clicks into these calls.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/level.h"
#include "game/level_check.h"

struct EditLevel {
    std::string name;
    std::vector<std::string> comments;   // ';' lines, kept as they were
    char cells[LEVEL_ROWS][LEVEL_COLS];  // legend characters, '.' for a hole
};

struct EditModel {
    EditLevel level;
    std::string path;            // where Ctrl+S writes
    int cursor_col = 0;          // 0-based
    int cursor_row = 0;
    std::vector<EditLevel> undo_stack, redo_stack;
    // Bumped by every change of the layout; the verdict for an older
    // generation is never shown.
    uint64_t generation = 1;
    bool dirty = false;
    std::vector<LevelProblem> problems;   // of the level as it is now
    // Lines of the loaded file whose tiles lay outside the play area: they
    // are dropped, and reported until the level is saved without them.
    std::vector<int> dropped_lines;
    // A mouse stroke (button down, drag, up) is one undo step.
    bool in_stroke = false;
    bool stroke_saved = false;
};

// An empty level named after nothing.
void edit_new(EditModel& m, const std::string& path);
// Loads the text; tiles outside the play area are dropped (and reported as
// a problem until the level is saved). False with a message naming the
// line when a character is not in the legend.
bool edit_load_text(EditModel& m, const std::string& text, std::string& error);

// Sets the cell at (col, row), 0-based; a no-op (and no undo step) when it
// already holds `ch` or `ch` is not a legend character. Space means hole.
bool edit_set_cell(EditModel& m, int col, int row, char ch);
void edit_stroke_begin(EditModel& m);
void edit_stroke_end(EditModel& m);
bool edit_set_name(EditModel& m, const std::string& name);
bool edit_undo(EditModel& m);
bool edit_redo(EditModel& m);
void edit_move_cursor(EditModel& m, int dcol, int drow);

// The level as the text format: name line, comments, 12 rows of 20 cells.
std::string edit_text(const EditLevel& level);
// The level-file bytes of the level (what vorp-levelc would compile).
std::vector<uint8_t> edit_vrl(const EditLevel& level);
// Breakable tiles and the clock they give (20..99 seconds).
int edit_tile_count(const EditLevel& level);
int edit_clock(const EditLevel& level);

// The level's code (game/level_code.h), or "" when the name is too long
// for one.
std::string edit_code(const EditLevel& level);
// FILE.code beside FILE.txt (any other name just gains ".code").
std::string edit_code_path(const std::string& path);

// Writes the text to m.path atomically, and the level's code beside it;
// clears `dirty`.
bool edit_save(EditModel& m, std::string& error);
