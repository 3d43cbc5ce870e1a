// The frames the benchmarks filter: a play frame drawn from the game's own
// pictures when they exist, else a synthetic one of the same character.
#pragma once
#include <SDL.h>

// A new 320 x 240 5-6-5 surface holding a realistic game frame. `what` tells
// which kind it is.
SDL_Surface* make_bench_frame(const char** what);

// Draws one frame of play into `screen` the way the level loop does.
void draw_play_frame_for_bench();
