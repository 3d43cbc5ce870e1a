// The three bitmap fonts. Small-font strings end at '~'.
#pragma once
#include <SDL.h>

extern char text_buffer[256];

enum TextFont { TEXT_BIG, TEXT_MEDIUM, TEXT_SMALL };
// Told of every string about to be drawn, with its font and place, so tests
// can see what a screen writes where. Null in the game.
extern void (*text_observer)(SDL_Surface* dst, TextFont font, int x, int y, const char* text);

void draw_text_big(SDL_Surface* dst, int x, int y, const char* text);
void draw_text_medium(SDL_Surface* dst, int x, int y, const char* text);
void draw_text_small(SDL_Surface* dst, int x, int y, const char* text);
