// The editor's window loop: the field drawn with the game's own pictures,
// a palette, a header with the name and clock, and the live verdict.
// Keys: legend characters set the cell under the cursor, cursor keys move
// it, Ctrl+S saves, Ctrl+Z / Ctrl+Y undo and redo, F2 edits the name, F5
// test-plays in the real level loop, F6 plays the solver's route, F7 picks
// the picture set, Escape leaves (asking first when there are unsaved
// changes). The mouse moves the cursor, paints with the palette's tile
// (left) and clears (right).
#pragma once
#include <SDL.h>

#include <string>

#include "edit_model.h"
#include "game/level_text.h"
#include "verdict.h"

enum EditorMode { MODE_EDIT, MODE_NAME, MODE_ASK_LEAVE, MODE_ROUTE };

// What the window shows now; tests read it between frames.
struct EditorView {
    EditorMode mode = MODE_EDIT;
    char brush = 'o';                 // the palette's tile
    int picture_set = 1;              // 0 classic, 1, 2: the tile sheets
    std::string name_draft;           // while the name is edited
    bool verdict_ready = false;       // the verdict shown is for the layout shown
    SolveResult verdict;
    uint64_t verdict_generation = 0;
    std::string message;              // "SAVED", an error, ...
    uint64_t frames = 0;
    int route_frame = 0;              // while the route plays
    int test_plays = 0;               // F5 runs finished
    std::string code;                 // the level's code, shown in the title bar
};

const EditorView& editor_view();
EditModel& editor_model();

// The palette, in the order it is drawn (the tile legend's).
constexpr int PALETTE_SIZE = TILE_PALETTE_SIZE;
inline constexpr const char* PALETTE = TILE_PALETTE.chars;

// Runs on an open display (display_startup or headless_display_start)
// until the author leaves or the window is closed for good.
void run_editor(EditModel& model, VerdictBudget budget);

// Status lines of the header as shown (for tests and the screenshot).
std::vector<std::string> editor_status_lines();
