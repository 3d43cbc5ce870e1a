// Drawing the floating field: the scrolling background, the tiles with their
// shimmer, and the crumble and crack animations the rules start.
#pragma once
#include <SDL.h>
#include <cstdint>

// Advanced once per frame of play (never on the in-level screens), 0..15.
extern int32_t tile_anim;
// Background scroll offsets, 0..15; they carry over from level to level.
extern int32_t bg_x, bg_y;

// Chooses the level's background texture (column by level, random row) and
// tiles it into work_surface.
void pick_background();
// Texture column of a level: 0 for level 1, else (2 * (level - 1) - 1) / 3.
int background_column(int level);
// One scroll step in the hero's facing direction, always landing in 0..15.
void scroll_background(int facing);
// Background, tiles and crumble animations; scrolls the background first.
void draw_field(SDL_Surface* dst);
// Crack animations, drawn above the hero.
void draw_cracks(SDL_Surface* dst);
