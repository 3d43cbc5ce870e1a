// The three bitmap fonts. Small-font strings end at '~'.
#pragma once
#include <SDL.h>

extern char text_buffer[256];

void draw_text_big(SDL_Surface* dst, int x, int y, const char* text);
void draw_text_medium(SDL_Surface* dst, int x, int y, const char* text);
void draw_text_small(SDL_Surface* dst, int x, int y, const char* text);
