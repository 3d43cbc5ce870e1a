// Saving a surface as a PNG file, so screens can be looked at and compared.
#pragma once
#include <SDL.h>

// Writes `surface` (any pixel depth the library can describe, in practice
// 16-bit 5-6-5 or 32-bit) as an 8-bit RGB PNG. False when the file cannot
// be written.
bool save_surface_png(SDL_Surface* surface, const char* path);
