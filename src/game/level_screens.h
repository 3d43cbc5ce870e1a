// The heads-up display drawn over play, and the one screen that interrupts a
// level at its start and at each of its ends (with the continue question).
#pragma once
#include "game/play_step.h"

#include <SDL.h>
#include <cstdint>

// The screen modes beside the three ends of a play frame (TIME_UP, FELL,
// LEVEL_DONE), which are modes too.
enum LevelScreenMode : int {
    LEVEL_START = 4,
    CONTINUE = 6,
};

// Frame of the fall strip shown on the FELL screen, 0..8; the level loop
// sets it to 0 before that screen.
extern int32_t fall_frame;

constexpr int ENDING_LINES = 7;

void draw_hud(SDL_Surface* dst);
// Dims the whole play area (and the HUD strip) with the transparent pattern.
void draw_overlay(SDL_Surface* dst);
// Runs the screen until the player confirms or the window is closed. The
// verdict is left in the game state (continue_choice, continue_asked,
// flawless, game_finished).
void level_screen(int mode);

// Line i of the ending text, formatted for the small font, into out.
void ending_line(int i, char* out, int size);
// x that centres a small-font line whose length includes its closing '~'.
int ending_line_x(const char* line);
// The word a screen shows: death, plain completion or praise (flawless) word
// number `word` (0..3).
const char* death_word(int word);
const char* done_word(int word, bool flawless);
