// The rules of the floating field: the hero's moves, the tiles that break
// behind him, arrows and teleports. No drawing and no audio device here, so
// the level solver and the tests run these very rules without a window.
#pragma once
#include <cstdint>

#include "game/level.h"

// `moving` values and try_move directions.
enum Direction { DIR_NONE = 0, DIR_UP = 1, DIR_DOWN = 2, DIR_LEFT = 3, DIR_RIGHT = 4 };

struct HeroState {
    int32_t hero_col, hero_row;   // cell stood on or moved to
    int32_t hero_x, hero_y;       // sprite position on the logical screen
    int32_t facing;               // 0 down, 1 up, 2 left, 3 right, 5 frozen
    int32_t moving;               // a Direction
    int32_t step_frame;           // 0..5 frames into the current move
    int32_t idle_frames;          // 0..50 frames stood on a breakable tile
};

constexpr int CRUMBLE_SLOTS = 16;
constexpr int CRACK_SLOTS = 8;
constexpr int IDLE_ALARM_FRAMES = 25;
constexpr int IDLE_BREAK_FRAMES = 50;
constexpr int32_t SCORE_CAP = 99999;

struct CrumbleSlot {
    int32_t counter;   // 0 free, else 1..16
    int32_t x_cell;    // column - 1
    int32_t y_cell;    // row - 1
};

struct FieldAnimations {
    CrumbleSlot crumble[CRUMBLE_SLOTS];
    int32_t crack[CRACK_SLOTS];   // -1 free, else col << 16 | row << 8 | frame
};

// Where cell (col, row) lies on the logical screen, its top left corner:
// 16-pixel tiles below the 48 rows of the top bar. The hero at rest stands
// exactly on his cell.
constexpr int cell_screen_x(int col) { return (col - 1) * 16; }
constexpr int cell_screen_y(int row) { return (row - 1) * 16 + 48; }

// Per thread, like the field (game/level.h).
extern constinit thread_local HeroState hero;
extern constinit thread_local FieldAnimations field_anims;

// Every sound cue of the rules goes through this one call; null plays nothing.
using FieldSoundFn = void (*)(int effect);
extern constinit thread_local FieldSoundFn field_sound;

void place_hero();
bool try_move(int direction);
void advance_move();
void idle_tick();
void update_cells();
void reset_animations();

// Adds points to the score, but only while it is at most the cap.
void add_score(int32_t points);
