// The one record of game progress shared by the main loop, the level loop,
// the in-level screens and the menus. Main thread only.
#pragma once
#include <cstdint>

struct GameState {
    int32_t level = 1;
    int32_t last_level = 48;
    int32_t classic_mode = 0;
    int32_t score = 0;
    int32_t lives = 0;
    // Modifiers switched on by the password screen's codes.
    int32_t start_bonus_lives = 0;
    int32_t keep_lives = 0;
    int32_t bonus_time = 0;
    int32_t level_skip_enabled = 0;
    // Verdicts the level loop and its screens leave for the main loop.
    int32_t flawless = 0;
    int32_t continue_choice = 0;
    int32_t continue_asked = 0;
    int32_t game_finished = 0;
    int32_t quit_requested = 0;
    int32_t highscore_place = 0;
};

// Per thread: a level solved on a worker thread (the editor's verdict)
// works on a copy of its own and never touches the game's.
extern constinit thread_local GameState game;

constexpr int PASSWORD_COUNT = 64;
// Entry level - 1 is the password of that level.
extern const char password_table[PASSWORD_COUNT][5];
// Password of the last level started from level 2 on; "AAAA" matches none.
extern char last_pw[5];

// Resets the game state to its start-of-run values (tests use this).
void game_state_reset();
// The password of `level` (1-based), or nullptr outside 1..PASSWORD_COUNT.
const char* password_for_level(int level);
